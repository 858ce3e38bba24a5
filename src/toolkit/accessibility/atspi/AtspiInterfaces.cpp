// Which interfaces each object offers, and the registration of every interface's table on the bus.
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"

#include <cstring>

#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/VtableStart.h"

namespace tk::a11y {

namespace {

// Whether the object offers an interface, for the find callbacks.
bool Offers(const Accessible& object, const char* interface) {
  // Find and InterfacesOf both rely on these rules, so the list a client is given agrees with what
  // the bus answers. The names are compared by content, as one side comes from sd-bus.
  const Role role = object.GetRole();
  if (!std::strcmp(interface, "org.a11y.atspi.Accessible")) return true;
  if (!std::strcmp(interface, "org.a11y.atspi.Application")) return role == Role::Application;
  if (!std::strcmp(interface, "org.a11y.atspi.Component")) return role != Role::Application;
  if (!std::strcmp(interface, "org.a11y.atspi.Action")) return !object.Actions().empty();
  if (!std::strcmp(interface, "org.a11y.atspi.Text")) return object.HasText();
  if (!std::strcmp(interface, "org.a11y.atspi.Selection"))
    return role == Role::List || role == Role::ComboBox;
  return false;
}

// The find callback: the paths that name no live object, or an object without the interface, are
// refused here, before any handler runs.
int Find(sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*) {
  // Zero tells sd-bus there is no such object here. On success the handlers get the bridge itself,
  // not the object, and look up the path again.
  const std::optional<Accessible> object = Bridge(userdata).Resolve(path);
  if (!object || !Offers(*object, interface)) return 0;
  *found = userdata;
  return 1;
}

// Cache: nothing is cached ahead; clients ask for what they read.
int GetItems(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge& bridge = Bridge(userdata);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // The array is opened and closed without elements, which still gives the reply the promised
    // signature.
    int r = bridge.Sd().message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

sd_bus_vtable kCache[] = {
    VtableStart(),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

// Lists the names in the fixed order below, so Accessible comes first for each object.
std::vector<const char*> InterfacesOf(const Accessible& object) {
  std::vector<const char*> names;
  for (const char* name :
       {"org.a11y.atspi.Accessible", "org.a11y.atspi.Application", "org.a11y.atspi.Component",
        "org.a11y.atspi.Action", "org.a11y.atspi.Text", "org.a11y.atspi.Selection"})
    if (Offers(object, name)) names.push_back(name);
  return names;
}

// Stops at the first failure; the slots gathered up to then stay in `slots`, which the caller owns
// and releases.
bool RegisterInterfaces(AtspiBridge& bridge, sd_bus* bus, std::vector<sd_bus_slot*>& slots) {
  const SdBus& sd = bridge.Sd();
  struct Entry {
    const char* interface;
    sd_bus_vtable* vtable;
  };
  const Entry entries[] = {
      {"org.a11y.atspi.Accessible", AccessibleVtable()},
      {"org.a11y.atspi.Application", ApplicationVtable()},
      {"org.a11y.atspi.Component", ComponentVtable()},
      {"org.a11y.atspi.Action", ActionVtable()},
      {"org.a11y.atspi.Text", TextVtable()},
      {"org.a11y.atspi.Selection", SelectionVtable()},
  };
  for (const Entry& entry : entries) {
    // sd-bus is loaded at run time, so the address of its format marker is known only now and must
    // be in the table before it is registered.
    entry.vtable[0].x.start.vtable_format_reference = sd.object_vtable_format;
    sd_bus_slot* slot = nullptr;
    // A fallback table serves the prefix and all paths below it, so new objects need no
    // registration of their own; Find decides for each path.
    if (sd.add_fallback_vtable(bus, &slot, kObjectPrefix, entry.interface, entry.vtable, Find, &bridge) < 0)
      return false;
    slots.push_back(slot);
  }
  kCache[0].x.start.vtable_format_reference = sd.object_vtable_format;
  sd_bus_slot* slot = nullptr;
  // The cache lives at one fixed path, so it gets an ordinary table without a find callback.
  if (sd.add_object_vtable(bus, &slot, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", kCache, &bridge) < 0)
    return false;
  slots.push_back(slot);
  return true;
}

}  // namespace tk::a11y
