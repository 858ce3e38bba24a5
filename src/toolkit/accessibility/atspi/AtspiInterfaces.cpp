/*
 * Answers the calls that screen readers make over the accessibility bus, reading the toolkit's
 * objects at the moment of each call. Find decides whether the object at a path offers the
 * interface asked for; the handler then resolves the path again, reads its arguments and replies.
 * The bridge is the user data of every handler, and the application id is the only thing a call
 * stores. Requests to press, select or focus are checked and answered at once, but carried out
 * later through the bridge's Defer. RegisterInterfaces ties the tables at the end to the bus.
 */
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "toolkit/accessibility/atspi/AtspiBridge.h"
#include "toolkit/accessibility/atspi/AtspiNames.h"
#include "toolkit/accessibility/atspi/AtspiText.h"
#include "toolkit/accessibility/atspi/VtableStart.h"
#include "toolkit/controls/Control.h"
#include "toolkit/forms/Application.h"
#include "toolkit/forms/Form.h"

namespace tk::a11y {

namespace {

constexpr const char* kToolkitName = "Morvello toolkit";
constexpr const char* kUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

// Clients send these numbers, so they must not be renumbered; kParent has to stay the highest,
// because ValidCoordType tests against it.
enum CoordType : std::uint32_t { kScreen = 0, kWindow = 1, kParent = 2 };

AtspiBridge& Bridge(void* userdata) {
  return *static_cast<AtspiBridge*>(userdata);
}

// The object a call is addressed to; the find callbacks have already refused paths that name nothing.
std::optional<Accessible> Target(sd_bus_message* m, void* userdata) {
  // Method handlers are not given the path as an argument, as property getters are, so it is read
  // from the message.
  return Bridge(userdata).Resolve(Bridge(userdata).Sd().message_get_path(m));
}

int Gone(AtspiBridge& bridge, sd_bus_error* error) {
  // error_set returns a negative number, so a handler can return this result directly and the
  // caller gets the error.
  return bridge.Sd().error_set(error, kUnknownObject, "The object no longer exists");
}

// Builds and sends a reply whose body `fill` appends; a failure becomes an error reply.
int Reply(AtspiBridge& bridge, sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill) {
  const SdBus& sd = bridge.Sd();
  sd_bus_message* reply = nullptr;
  int r = sd.message_new_method_return(call, &reply);
  // No message was created, so there is nothing to release.
  if (r < 0) return r;
  r = fill(reply);
  // With a null bus, sd-bus sends on the bus that the message belongs to. The reference held here
  // is released afterwards whether or not filling or sending worked.
  if (r >= 0) r = sd.send(nullptr, reply, nullptr);
  sd.message_unref(reply);
  // A positive result tells sd-bus that the call has been answered, so it sends no reply of its
  // own.
  return r < 0 ? r : 1;
}

// Whether the object offers an interface, for the find callbacks.
bool Offers(const Accessible& object, const char* interface) {
  // A push button gives Accessible, Component and Action; a combo box's list gives Accessible,
  // Component and Selection. Application and Component exclude each other, and an unknown
  // interface name is refused.
  const Role role = object.GetRole();
  if (!std::strcmp(interface, "org.a11y.atspi.Accessible")) return true;
  if (!std::strcmp(interface, "org.a11y.atspi.Application")) return role == Role::Application;
  if (!std::strcmp(interface, "org.a11y.atspi.Component")) return role != Role::Application;
  if (!std::strcmp(interface, "org.a11y.atspi.Action")) return !object.Actions().empty();
  if (!std::strcmp(interface, "org.a11y.atspi.Text")) return object.HasText();
  if (!std::strcmp(interface, "org.a11y.atspi.Selection")) return role == Role::List;
  return false;
}

// Asks Offers for each name, so the list that clients read agrees with what Find lets through. A
// new interface needs an entry here, in Offers and in RegisterInterfaces.
std::vector<const char*> Interfaces(const Accessible& object) {
  std::vector<const char*> names;
  for (const char* name :
       {"org.a11y.atspi.Accessible", "org.a11y.atspi.Application", "org.a11y.atspi.Component",
        "org.a11y.atspi.Action", "org.a11y.atspi.Text", "org.a11y.atspi.Selection"})
    if (Offers(object, name)) names.push_back(name);
  return names;
}

int Find(sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*) {
  const std::optional<Accessible> object = Bridge(userdata).Resolve(path);
  // Zero tells sd-bus that there is no such object or interface at this path. On success the
  // handlers are passed the bridge and not the object, which is why each one that needs the object
  // resolves the path again.
  if (!object || !Offers(*object, interface)) return 0;
  *found = userdata;
  return 1;
}

// Accessible

int GetName(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
            sd_bus_error* error) {
  // Getters append their value to a reply that sd-bus has prepared and will send, so they do not
  // go through Reply. The object is looked up again because nothing from Find's lookup is kept.
  const auto object = Bridge(userdata).Resolve(path);
  if (!object) return Gone(Bridge(userdata), error);
  return Bridge(userdata).Sd().message_append(reply, "s", object->Name().c_str());
}

int GetEmptyString(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  // The answer is the same for every object, so the path is not resolved.
  return Bridge(userdata).Sd().message_append(reply, "s", "");
}

int GetLocaleProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                      sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", "en_US");
}

int GetParent(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
              sd_bus_error* error) {
  const auto object = Bridge(userdata).Resolve(path);
  if (!object) return Gone(Bridge(userdata), error);
  return Bridge(userdata).AppendParentReference(reply, *object);
}

int GetChildCount(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                  sd_bus_error* error) {
  const auto object = Bridge(userdata).Resolve(path);
  if (!object) return Gone(Bridge(userdata), error);
  // Counted from the same list that GetChildAtIndex uses, so valid indexes run from 0 to this
  // number less one.
  return Bridge(userdata).Sd().message_append(reply, "i", static_cast<int>(object->Children().size()));
}

int GetAccessibleId(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply,
                    void* userdata, sd_bus_error* error) {
  const auto object = Bridge(userdata).Resolve(path);
  if (!object) return Gone(Bridge(userdata), error);
  // The third item of a combo box named "Box" gets "Box.2", as items count from 0. The application
  // and a list keep the empty id.
  std::string id;
  if (object->GetKind() == Accessible::Kind::Control) id = object->Control()->Name();
  if (object->GetKind() == Accessible::Kind::Item)
    id = object->Control()->Name() + "." + std::to_string(object->ItemIndex());
  return Bridge(userdata).Sd().message_append(reply, "s", id.c_str());
}

int GetChildAtIndex(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  const std::vector<Accessible> children = object->Children();
  std::optional<Accessible> child;
  // An index out of range is answered with the null reference and not with an error: with three
  // children, 3 or -1 gives no child. The sign is tested before the cast, which would turn -1 into
  // a huge number.
  if (index >= 0 && static_cast<std::size_t>(index) < children.size())
    child = children[static_cast<std::size_t>(index)];
  return Reply(bridge, m, [&](sd_bus_message* reply) { return bridge.AppendReference(reply, child); });
}

int GetChildren(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // The result is carried through the loop, so after the first failure nothing more is appended
    // and Reply gets that error.
    int r = bridge.Sd().message_open_container(reply, 'a', "(so)");
    for (const Accessible& child : object->Children())
      if (r >= 0) r = bridge.AppendReference(reply, child);
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

int GetIndexInParent(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const auto object = Target(m, userdata);
  if (!object) return Gone(Bridge(userdata), error);
  return Bridge(userdata).Sd().reply_method_return(m, "i", object->IndexInParent());
}

int GetRelationSet(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge& bridge = Bridge(userdata);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // No relations are reported, but the array is still opened and closed because the reply must
    // match the declared signature.
    int r = bridge.Sd().message_open_container(reply, 'a', "(ua(so))");
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

int GetRole(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const auto object = Target(m, userdata);
  if (!object) return Gone(Bridge(userdata), error);
  return Bridge(userdata).Sd().reply_method_return(m, "u", AtspiRole(object->GetRole()));
}

int GetRoleName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const auto object = Target(m, userdata);
  if (!object) return Gone(Bridge(userdata), error);
  return Bridge(userdata).Sd().reply_method_return(m, "s", RoleName(object->GetRole()));
}

int GetState(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const auto object = Target(m, userdata);
  if (!object) return Gone(Bridge(userdata), error);
  // The states travel as a bit set in two 32-bit words, low word first, numbered by AtspiState and
  // not by the toolkit's own enumeration. Bit 35 would land in words[1] as bit 3; the number must
  // stay below 64.
  std::uint32_t words[2] = {0, 0};
  const StateSet states = object->States();
  for (int i = 0; i < static_cast<int>(State::Count); ++i) {
    if (!states.Has(static_cast<State>(i))) continue;
    const std::uint32_t bit = AtspiState(static_cast<State>(i));
    words[bit / 32] |= 1u << (bit % 32);
  }
  AtspiBridge& bridge = Bridge(userdata);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // The 2 is the array's length, which the variable arguments need before the elements.
    return bridge.Sd().message_append(reply, "au", 2, words[0], words[1]);
  });
}

int GetAttributes(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  const auto shortcut = object->KeyShortcut();
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // The number after the signature counts the key and value pairs that follow and must match
    // them: two with a shortcut, one without.
    if (shortcut)
      return bridge.Sd().message_append(reply, "a{ss}", 2, "toolkit", kToolkitName, "keyshortcuts",
                                        shortcut->Text().c_str());
    return bridge.Sd().message_append(reply, "a{ss}", 1, "toolkit", kToolkitName);
  });
}

int GetApplication(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge& bridge = Bridge(userdata);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // Whichever object is asked, the answer is the root, so the path is not resolved.
    return bridge.AppendReference(reply, Accessible::Root(bridge.App()));
  });
}

int GetInterfaces(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    int r = bridge.Sd().message_open_container(reply, 'a', "s");
    for (const char* name : Interfaces(*object))
      if (r >= 0) r = bridge.Sd().message_append(reply, "s", name);
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

// Application

int GetToolkitName(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", kToolkitName);
}

int GetVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", "1.0");
}

int GetAtspiVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                    sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", "2.1");
}

int GetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
          sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "i", Bridge(userdata).ApplicationId());
}

int SetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata,
          sd_bus_error*) {
  int id = 0;
  // For a property setter the message holds the new value. It is stored in the bridge and given
  // back by GetId.
  if (int r = Bridge(userdata).Sd().message_read(value, "i", &id); r < 0) return r;
  Bridge(userdata).SetApplicationId(id);
  return 0;
}

int GetLocale(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // The category is read so that a malformed call fails, but the answer is the same for each
  // category.
  std::uint32_t category = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "u", &category); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "s", "en_US");
}

int EventListenerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // The event name is read and then dropped: the bridge sends its events without looking at who
  // has registered.
  const char* event = nullptr;
  if (int r = Bridge(userdata).Sd().message_read(m, "s", &event); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "");
}

int GetApplicationBusAddress(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "s", "");
}

// Component

TRect ExtentsIn(const Accessible& object, std::uint32_t coordType) {
  // Extents come in screen coordinates and are shifted by the origin of the window or parent. An
  // object at (130, 220) in a window at (100, 200) is at (30, 20) in window coordinates. Without a
  // window or parent to measure from, the screen coordinates are returned unchanged.
  const TRect screen = object.Extents();
  if (coordType == kScreen) return screen;
  std::optional<Accessible> relative;
  if (coordType == kWindow && object.Control() && GetParentForm(*object.Control()))
    relative = Accessible::Of(*GetParentForm(*object.Control()));
  else if (coordType == kParent)
    relative = object.Parent();
  if (!relative) return screen;
  const TRect origin = relative->Extents();
  return screen.Offset(-origin.left, -origin.top);
}

bool ValidCoordType(std::uint32_t coordType) {
  // The type is unsigned and the values run from 0 without gaps, so the upper bound is the only
  // test needed.
  return coordType <= kParent;
}

int Contains(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int x = 0, y = 0;
  std::uint32_t coordType = 0;
  if (int r = bridge.Sd().message_read(m, "iiu", &x, &y, &coordType); r < 0) return r;
  if (!ValidCoordType(coordType))
    return bridge.Sd().error_set(error, kInvalidArgs, "Unknown coordinate type");
  // A bus boolean is passed through the variable arguments as an int, hence the 1 and 0 here and
  // in the other replies of type "b".
  return bridge.Sd().reply_method_return(m, "b", ExtentsIn(*object, coordType).Contains({x, y}) ? 1 : 0);
}

int GetAccessibleAtPoint(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int x = 0, y = 0;
  std::uint32_t coordType = 0;
  if (int r = bridge.Sd().message_read(m, "iiu", &x, &y, &coordType); r < 0) return r;
  if (!ValidCoordType(coordType))
    return bridge.Sd().error_set(error, kInvalidArgs, "Unknown coordinate type");
  // The topmost showing child under the point: later children lie above earlier ones.
  std::optional<Accessible> hit;
  const std::vector<Accessible> children = object->Children();
  // Only direct children are tried, not their descendants, and the first hit ends the search. If
  // no child is hit the reply is the null reference.
  for (auto it = children.rbegin(); it != children.rend() && !hit; ++it)
    if (it->States().Has(State::Showing) && ExtentsIn(*it, coordType).Contains({x, y})) hit = *it;
  return Reply(bridge, m, [&](sd_bus_message* reply) { return bridge.AppendReference(reply, hit); });
}

int GetExtents(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  std::uint32_t coordType = 0;
  if (int r = bridge.Sd().message_read(m, "u", &coordType); r < 0) return r;
  if (!ValidCoordType(coordType))
    return bridge.Sd().error_set(error, kInvalidArgs, "Unknown coordinate type");
  const TRect rect = ExtentsIn(*object, coordType);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // Sent as one structure of left, top, width and height, not as the four edges. GetPosition and
    // GetSize send their pairs as two separate values instead.
    return bridge.Sd().message_append(reply, "(iiii)", rect.left, rect.top, rect.Width(), rect.Height());
  });
}

int GetPosition(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  std::uint32_t coordType = 0;
  if (int r = bridge.Sd().message_read(m, "u", &coordType); r < 0) return r;
  if (!ValidCoordType(coordType))
    return bridge.Sd().error_set(error, kInvalidArgs, "Unknown coordinate type");
  const TRect rect = ExtentsIn(*object, coordType);
  return bridge.Sd().reply_method_return(m, "ii", rect.left, rect.top);
}

int GetSize(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const auto object = Target(m, userdata);
  if (!object) return Gone(Bridge(userdata), error);
  // The size does not depend on where coordinates are measured from, so the call takes no
  // coordinate type.
  const TRect rect = object->Extents();
  return Bridge(userdata).Sd().reply_method_return(m, "ii", rect.Width(), rect.Height());
}

int GetLayer(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  const auto object = Target(m, userdata);
  if (!object) return Gone(Bridge(userdata), error);
  // A window is an object directly under the application. Parent is tested before it is followed
  // because the root has none.
  const bool window = object->Parent() && object->Parent()->GetKind() == Accessible::Kind::Application;
  return Bridge(userdata).Sd().reply_method_return(m, "u", window ? 7u : 3u);  // window or widget layer
}

int GetMDIZOrder(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // The answer is -1 for any object, and the path is not resolved.
  return Bridge(userdata).Sd().reply_method_return(m, "n", static_cast<std::int16_t>(-1));
}

int GetAlpha(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "d", 1.0);
}

int GrabFocus(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  // Gives null both for an object without a control and for a control that is not a TWinControl;
  // neither can take the focus.
  auto* control = dynamic_cast<TWinControl*>(object->Control());
  // The kind is tested because a list's item carries a control pointer too, and focusing the item
  // must not focus that control.
  const bool can = object->GetKind() == Accessible::Kind::Control && control && control->TabStop() &&
                   object->States().Has(State::Sensitive) && control->CanFocus();
  if (can)
    bridge.Defer([target = *object, control] {
      // Tested again because things may have changed since the reply. IsLive comes first: the
      // control may have been destroyed, and only a live one may be followed.
      if (target.IsLive() && control->CanFocus()) control->SetFocus();
    });
  // True means that the request was accepted, not that the focus has already moved.
  return bridge.Sd().reply_method_return(m, "b", can ? 1 : 0);
}

// Action

int ActionIndex(AtspiBridge& bridge, sd_bus_message* m, const Accessible& object, sd_bus_error* error,
                int& index) {
  // Gives 1 for a valid index and a negative error otherwise, which is why callers stop on
  // anything not above zero. With "press" as the only action, 0 is the only index that passes.
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  if (index < 0 || static_cast<std::size_t>(index) >= object.Actions().size())
    return bridge.Sd().error_set(error, kInvalidArgs, "No action has that index");
  return 1;
}

int GetNActions(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
                sd_bus_error* error) {
  const auto object = Bridge(userdata).Resolve(path);
  if (!object) return Gone(Bridge(userdata), error);
  return Bridge(userdata).Sd().message_append(reply, "i", static_cast<int>(object->Actions().size()));
}

int GetActionName(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = ActionIndex(bridge, m, *object, error, index); r <= 0) return r;
  // Serves both GetName and GetLocalizedName, so the two give the same word.
  return bridge.Sd().reply_method_return(m, "s", object->Actions()[static_cast<std::size_t>(index)].c_str());
}

int GetActionDescription(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = ActionIndex(bridge, m, *object, error, index); r <= 0) return r;
  // The text is fixed and does not look at the index, which holds as long as pressing is the only
  // action.
  return bridge.Sd().reply_method_return(m, "s", "Presses the button");
}

// GTK's form of a key binding, which Orca reads: the mnemonic, then the full sequence, then a shortcut.
std::string KeyBinding(const Accessible& object) {
  const auto shortcut = object.KeyShortcut();
  if (!shortcut) return {};
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold. Alt with the key 'X' gives "<Alt>x", and no shortcut gives an empty
  // string.
  const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(shortcut->key)));
  return "<" + shortcut->modifier + ">" + key;
}

int GetKeyBinding(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = ActionIndex(bridge, m, *object, error, index); r <= 0) return r;
  return bridge.Sd().reply_method_return(m, "s", KeyBinding(*object).c_str());
}

int GetActions(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  // The shortcut belongs to the object and not to one action, so it is read once and repeated for
  // each.
  const std::string binding = KeyBinding(*object);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    int r = bridge.Sd().message_open_container(reply, 'a', "(sss)");
    for (const std::string& name : object->Actions())
      if (r >= 0) r = bridge.Sd().message_append(reply, "(sss)", name.c_str(), name.c_str(), binding.c_str());
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

int DoAction(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = ActionIndex(bridge, m, *object, error, index); r <= 0) return r;
  // Checked now so that the client gets an honest refusal for a button that is disabled or out of
  // sight. The reply goes out before the press, so a modal box that it opens does not keep the
  // client waiting.
  const bool can = object->States().Has(State::Sensitive) && object->States().Has(State::Showing);
  if (can)
    bridge.Defer([target = *object, index] {
      // The object may have gone in the meantime, so it is tested before the action. The result of
      // DoAction is dropped, as the client already has its answer.
      if (target.IsLive()) target.DoAction(index);
    });
  return bridge.Sd().reply_method_return(m, "b", can ? 1 : 0);
}

// Selection

int GetNSelectedChildren(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply,
                         void* userdata, sd_bus_error* error) {
  const auto object = Bridge(userdata).Resolve(path);
  if (!object) return Gone(Bridge(userdata), error);
  // The list is single-selection, so the count is 0 or 1; a negative selected item means none.
  return Bridge(userdata).Sd().message_append(reply, "i", object->SelectedItem() >= 0 ? 1 : 0);
}

int GetSelectedChild(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  std::optional<Accessible> child;
  const int selected = object->SelectedItem();
  // The index counts among the selected children, not among all of them, so only 0 can name one.
  // With item 4 selected, index 0 gives the list's fifth child and index 1 the null reference.
  if (index == 0 && selected >= 0) child = object->Children().at(static_cast<std::size_t>(selected));
  return Reply(bridge, m, [&](sd_bus_message* reply) { return bridge.AppendReference(reply, child); });
}

int SelectChild(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  // An index outside the list is refused with false and not with an error, unlike a wrong action
  // index.
  const bool can = index >= 0 && static_cast<std::size_t>(index) < object->Children().size() &&
                   object->States().Has(State::Sensitive);
  if (can)
    bridge.Defer([target = *object, index] {
      // Select makes its own check of whether the user could choose the item now, so a change
      // since the reply is still respected.
      if (target.IsLive()) target.Select(index);
    });
  return bridge.Sd().reply_method_return(m, "b", can ? 1 : 0);
}

int IsChildSelected(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const auto object = Target(m, userdata);
  if (!object) return Gone(bridge, error);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  // The index must be tested for its sign: with nothing selected SelectedItem is negative, and
  // asking about -1 would otherwise be answered with true.
  return bridge.Sd().reply_method_return(m, "b", index >= 0 && index == object->SelectedItem() ? 1 : 0);
}

// A single-selection list always keeps one item: nothing can be deselected, nor all selected.
int RefuseWithIndex(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // The index is read only so that a call without one fails; its value has no effect.
  int index = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "i", &index); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "b", 0);
}

int Refuse(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // Serves the two calls without an argument, SelectAll and ClearSelection.
  return Bridge(userdata).Sd().reply_method_return(m, "b", 0);
}

// Cache: nothing is cached ahead; clients ask for what they read.

int GetItems(sd_bus_message* m, void* userdata, sd_bus_error*) {
  AtspiBridge& bridge = Bridge(userdata);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // The element signature must match the one that kCache declares, less the leading "a", even
    // though no element is ever written.
    int r = bridge.Sd().message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

// The tables are not const because RegisterInterfaces writes into their first entry. The
// signatures are what sd-bus checks calls against, so they must agree with the types that each
// handler reads and appends. GetRoleName also serves the localized name, so both answers are the
// same English word.
sd_bus_vtable kAccessible[] = {
    VtableStart(),
    SD_BUS_PROPERTY("Name", "s", GetName, 0, 0),
    SD_BUS_PROPERTY("Description", "s", GetEmptyString, 0, 0),
    SD_BUS_PROPERTY("Parent", "(so)", GetParent, 0, 0),
    SD_BUS_PROPERTY("ChildCount", "i", GetChildCount, 0, 0),
    SD_BUS_PROPERTY("Locale", "s", GetLocaleProperty, 0, 0),
    SD_BUS_PROPERTY("AccessibleId", "s", GetAccessibleId, 0, 0),
    SD_BUS_METHOD("GetChildAtIndex", "i", "(so)", GetChildAtIndex, kOpen),
    SD_BUS_METHOD("GetChildren", "", "a(so)", GetChildren, kOpen),
    SD_BUS_METHOD("GetIndexInParent", "", "i", GetIndexInParent, kOpen),
    SD_BUS_METHOD("GetRelationSet", "", "a(ua(so))", GetRelationSet, kOpen),
    SD_BUS_METHOD("GetRole", "", "u", GetRole, kOpen),
    SD_BUS_METHOD("GetRoleName", "", "s", GetRoleName, kOpen),
    SD_BUS_METHOD("GetLocalizedRoleName", "", "s", GetRoleName, kOpen),
    SD_BUS_METHOD("GetState", "", "au", GetState, kOpen),
    SD_BUS_METHOD("GetAttributes", "", "a{ss}", GetAttributes, kOpen),
    SD_BUS_METHOD("GetApplication", "", "(so)", GetApplication, kOpen),
    SD_BUS_METHOD("GetInterfaces", "", "as", GetInterfaces, kOpen),
    SD_BUS_VTABLE_END,
};

// Id is the only property in these tables that clients can write; its setter and getter share the
// value kept in the bridge.
sd_bus_vtable kApplication[] = {
    VtableStart(),
    SD_BUS_PROPERTY("ToolkitName", "s", GetToolkitName, 0, 0),
    SD_BUS_PROPERTY("Version", "s", GetVersion, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", GetAtspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", GetId, SetId, 0, kOpen),
    SD_BUS_METHOD("GetLocale", "u", "s", GetLocale, kOpen),
    SD_BUS_METHOD("RegisterEventListener", "s", "", EventListenerChanged, kOpen),
    SD_BUS_METHOD("DeregisterEventListener", "s", "", EventListenerChanged, kOpen),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", GetApplicationBusAddress, kOpen),
    SD_BUS_VTABLE_END,
};

sd_bus_vtable kComponent[] = {
    VtableStart(),
    SD_BUS_METHOD("Contains", "iiu", "b", Contains, kOpen),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", GetAccessibleAtPoint, kOpen),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", GetExtents, kOpen),
    SD_BUS_METHOD("GetPosition", "u", "ii", GetPosition, kOpen),
    SD_BUS_METHOD("GetSize", "", "ii", GetSize, kOpen),
    SD_BUS_METHOD("GetLayer", "", "u", GetLayer, kOpen),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, kOpen),
    SD_BUS_METHOD("GrabFocus", "", "b", GrabFocus, kOpen),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, kOpen),
    SD_BUS_VTABLE_END,
};

// Find lets calls reach this table only for objects with at least one action, so for others the
// interface does not exist, instead of answering with a count of 0.
sd_bus_vtable kAction[] = {
    VtableStart(),
    SD_BUS_PROPERTY("NActions", "i", GetNActions, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", GetActionDescription, kOpen),
    SD_BUS_METHOD("GetName", "i", "s", GetActionName, kOpen),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", GetActionName, kOpen),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", GetKeyBinding, kOpen),
    SD_BUS_METHOD("GetActions", "", "a(sss)", GetActions, kOpen),
    SD_BUS_METHOD("DoAction", "i", "b", DoAction, kOpen),
    SD_BUS_VTABLE_END,
};

// The calls that would deselect or select everything are listed with refusing handlers, so that
// clients get a plain false and not an unknown-method error.
sd_bus_vtable kSelection[] = {
    VtableStart(),
    SD_BUS_PROPERTY("NSelectedChildren", "i", GetNSelectedChildren, 0, 0),
    SD_BUS_METHOD("GetSelectedChild", "i", "(so)", GetSelectedChild, kOpen),
    SD_BUS_METHOD("SelectChild", "i", "b", SelectChild, kOpen),
    SD_BUS_METHOD("DeselectSelectedChild", "i", "b", RefuseWithIndex, kOpen),
    SD_BUS_METHOD("IsChildSelected", "i", "b", IsChildSelected, kOpen),
    SD_BUS_METHOD("SelectAll", "", "b", Refuse, kOpen),
    SD_BUS_METHOD("ClearSelection", "", "b", Refuse, kOpen),
    SD_BUS_METHOD("DeselectChild", "i", "b", RefuseWithIndex, kOpen),
    SD_BUS_VTABLE_END,
};

sd_bus_vtable kCache[] = {
    VtableStart(),
    SD_BUS_METHOD("GetItems", "", "a((so)(so)(so)iiassusau)", GetItems, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

// Stops at the first failure. The slots added up to then stay in the caller's vector, and the
// caller has to release them.
bool RegisterInterfaces(AtspiBridge& bridge, sd_bus* bus, std::vector<sd_bus_slot*>& slots) {
  const SdBus& sd = bridge.Sd();
  struct Entry {
    const char* interface;
    sd_bus_vtable* vtable;
  };
  const Entry entries[] = {
      {"org.a11y.atspi.Accessible", kAccessible}, {"org.a11y.atspi.Application", kApplication},
      {"org.a11y.atspi.Component", kComponent},   {"org.a11y.atspi.Action", kAction},
      {"org.a11y.atspi.Text", TextVtable()},      {"org.a11y.atspi.Selection", kSelection},
  };
  for (const Entry& entry : entries) {
    // Must be filled in before the table is handed over. The value comes from the sd-bus library
    // found at run time, so it cannot be written into the static table.
    entry.vtable[0].x.start.vtable_format_reference = sd.object_vtable_format;
    sd_bus_slot* slot = nullptr;
    // A fallback table answers for the prefix and every path below it, so objects can come and go
    // without being registered one by one; Find sorts out which paths are real. The bridge is
    // passed by address and must outlive the slot.
    if (sd.add_fallback_vtable(bus, &slot, kObjectPrefix, entry.interface, entry.vtable, Find, &bridge) < 0)
      return false;
    slots.push_back(slot);
  }
  kCache[0].x.start.vtable_format_reference = sd.object_vtable_format;
  sd_bus_slot* slot = nullptr;
  // The cache lies outside the prefix of the objects, so it is registered as one fixed object. No
  // find callback stands before it, and its handler gets the bridge directly.
  if (sd.add_object_vtable(bus, &slot, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", kCache, &bridge) < 0)
    return false;
  slots.push_back(slot);
  return true;
}

}  // namespace tk::a11y
