// org.a11y.atspi.Accessible: what every object is, its place in the tree and its states.
#include <string>
#include <vector>

#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/AtspiNames.h"
#include "toolkit/accessibility/atspi/VtableStart.h"
#include "toolkit/controls/Control.h"

namespace tk::a11y {

namespace {

// The temporary string lives until the call returns, and sd-bus copies the text into the message,
// so the pointer need not last longer.
int GetName(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  return bridge.Sd().message_append(reply, "s", object.Name().c_str());
}

int GetDescription(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  return bridge.Sd().message_append(reply, "s", object.Description().c_str());
}

// A plain sd-bus getter without the Property wrapper, as the answer is the same for every object
// and only the bridge is needed.
int GetLocaleProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                      sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", "en_US");
}

int GetParent(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  return bridge.AppendParentReference(reply, object);
}

// Counts the same list that GetChildAtIndex indexes, so the valid indexes run from 0 to this
// number less one.
int GetChildCount(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  return bridge.Sd().message_append(reply, "i", static_cast<int>(object.Children().size()));
}

// A control is known by its name and an item by its control's name and its index: item 2 of a
// control named Fruit gives "Fruit.2". For other kinds the id stays empty.
int GetAccessibleId(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  std::string id;
  if (object.GetKind() == Accessible::Kind::Control) id = object.Control()->Name();
  if (object.GetKind() == Accessible::Kind::Item)
    id = object.Control()->Name() + "." + std::to_string(object.ItemIndex());
  return bridge.Sd().message_append(reply, "s", id.c_str());
}

int GetChildAtIndex(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  const std::vector<Accessible> children = object.Children();
  std::optional<Accessible> child;
  // An index out of range is not refused with an error here: child stays empty and AppendReference
  // is given the empty optional.
  if (index >= 0 && static_cast<std::size_t>(index) < children.size())
    child = children[static_cast<std::size_t>(index)];
  return Reply(bridge, m, [&](sd_bus_message* reply) { return bridge.AppendReference(reply, child); });
}

// The first failure is kept in r and the later appends are skipped, so the caller gets the
// original error. An object without children gives an empty array, as the container is still
// opened and closed.
int GetChildren(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    int r = bridge.Sd().message_open_container(reply, 'a', "(so)");
    for (const Accessible& child : object.Children())
      if (r >= 0) r = bridge.AppendReference(reply, child);
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

int GetIndexInParent(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  return bridge.Sd().reply_method_return(m, "i", object.IndexInParent());
}

// AT-SPI's numbers for the relations.
std::uint32_t AtspiRelation(Relation relation) {
  // Whatever is not LabelFor becomes 2, which fits while LabelledBy is the only other relation; a
  // further one needs a case of its own.
  return relation == Relation::LabelFor ? 1 : 2;
}

// Each relation is written as a struct of its number and an array with one target, so two
// relations of the same kind come out as two entries.
int GetRelationSet(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  const std::vector<std::pair<Relation, Accessible>> relations = object.Relations();
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    const SdBus& sd = bridge.Sd();
    int r = sd.message_open_container(reply, 'a', "(ua(so))");
    for (const auto& [relation, target] : relations) {
      if (r >= 0) r = sd.message_open_container(reply, 'r', "ua(so)");
      if (r >= 0) r = sd.message_append(reply, "u", AtspiRelation(relation));
      if (r >= 0) r = sd.message_open_container(reply, 'a', "(so)");
      if (r >= 0) r = bridge.AppendReference(reply, target);
      // Containers close in the reverse order of opening: the array of targets, then the struct,
      // and the outer array after the loop.
      if (r >= 0) r = sd.message_close_container(reply);
      if (r >= 0) r = sd.message_close_container(reply);
    }
    return r < 0 ? r : sd.message_close_container(reply);
  });
}

int GetRole(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  return bridge.Sd().reply_method_return(m, "u", AtspiRole(object.GetRole()));
}

int GetRoleName(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  return bridge.Sd().reply_method_return(m, "s", AtspiRoleName(object.GetRole()));
}

// Packs the states into a set of 64 bits, sent as two 32-bit words with the low one first.
int GetState(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  std::uint32_t words[2] = {0, 0};
  const StateSet states = object.States();
  for (int i = 0; i < static_cast<int>(State::Count); ++i) {
    if (!states.Has(static_cast<State>(i))) continue;
    // The model's own position of a state is not the one sent: AtspiState translates it. The
    // number must be below 64, as words has two elements.
    const std::uint32_t bit = AtspiState(static_cast<State>(i));
    // Number 33, for example, falls in words[1] (33 / 32 = 1) as bit 1 (33 % 32), which sets the
    // value 2.
    words[bit / 32] |= 1u << (bit % 32);
  }
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // For an array, message_append takes the number of elements before the elements themselves,
    // here 2.
    return bridge.Sd().message_append(reply, "au", 2, words[0], words[1]);
  });
}

// The number after the signature counts key and value pairs, not strings, and must agree with the
// arguments that follow: 2 with a shortcut, 1 without. The arguments are variadic, so the compiler
// cannot be relied on to notice a mismatch.
int GetAttributes(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  const auto shortcut = object.KeyShortcut();
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    if (shortcut)
      return bridge.Sd().message_append(reply, "a{ss}", 2, "toolkit", kToolkitName, "keyshortcuts",
                                        shortcut->Text().c_str());
    return bridge.Sd().message_append(reply, "a{ss}", 1, "toolkit", kToolkitName);
  });
}

// Registered without the Method wrapper: whichever object is asked, the answer is the root, made
// from the bridge's application.
int GetApplication(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge& bridge = Bridge(userdata);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    return bridge.AppendReference(reply, Accessible::Root(bridge.App()));
  });
}

// The names come from InterfacesOf for this object, so the answer can differ from one object to
// another.
int GetInterfaces(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    int r = bridge.Sd().message_open_container(reply, 'a', "s");
    for (const char* name : InterfacesOf(object))
      if (r >= 0) r = bridge.Sd().message_append(reply, "s", name);
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

// Property and Method adapt the handlers above, which take a bridge and an object, to sd-bus's
// callback types. The signature strings must match what each handler reads and appends, since
// sd-bus checks messages against them at run time. GetRoleName also serves GetLocalizedRoleName,
// so both give the same word. The offset 0 passes userdata on unchanged, as Bridge(userdata) needs
// it.
sd_bus_vtable kAccessible[] = {
    VtableStart(),
    SD_BUS_PROPERTY("Name", "s", Property<GetName>, 0, 0),
    SD_BUS_PROPERTY("Description", "s", Property<GetDescription>, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", Property<GetParent>, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", Property<GetChildCount>, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", GetLocaleProperty, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", Property<GetAccessibleId>, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", Method<GetChildAtIndex>, kOpen),
    SD_BUS_METHOD("GetChildren", "", "a(so)", Method<GetChildren>, kOpen),
    SD_BUS_METHOD("GetIndexInParent", "", "i", Method<GetIndexInParent>, kOpen),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", Method<GetRelationSet>, kOpen),
    SD_BUS_METHOD("GetRole", "", "u", Method<GetRole>, kOpen),
    SD_BUS_METHOD("GetRoleName", "", "s", Method<GetRoleName>, kOpen),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", Method<GetRoleName>, kOpen),
    SD_BUS_METHOD("GetState", "", "au", Method<GetState>, kOpen),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", Method<GetAttributes>, kOpen),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, kOpen),
    SD_BUS_METHOD("GetInterfaces", "", "as", Method<GetInterfaces>, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

// sd-bus refers to a vtable without copying it, so the table has to outlive its registration; a
// static array does.
sd_bus_vtable* AccessibleVtable() {
  return kAccessible;
}

}  // namespace tk::a11y
