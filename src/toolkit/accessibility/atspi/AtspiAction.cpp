// org.a11y.atspi.Action: a button's press, its name and its key binding.
#include <cctype>
#include <string>

#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/VtableStart.h"

namespace tk::a11y {

namespace {

// Reads an action's index from the call; one the object does not have is refused with an error reply.
int ReadActionIndex(AtspiBridge& bridge, sd_bus_message* m, const Accessible& object, sd_bus_error* error,
                    int& index) {
  // Returns 1 with a usable index, or a negative code from the failed read or from error_set. The
  // callers stop at r <= 0 and hand that value back to sd-bus, which then sends the error reply.
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  if (index < 0 || static_cast<std::size_t>(index) >= object.Actions().size())
    return bridge.Sd().error_set(error, kInvalidArgs, "No action has that index");
  return 1;
}

// GTK's form of a key binding, which Orca reads: the mnemonic, then the full sequence, then a shortcut.
std::string KeyBinding(const Accessible& object) {
  // A modifier of "Alt" with the key S gives "<Alt>s"; without a shortcut the binding is empty.
  const auto shortcut = object.KeyShortcut();
  if (!shortcut) return {};
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold.
  const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(shortcut->key)));
  return "<" + shortcut->modifier + ">" + key;
}

int GetNActions(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  return bridge.Sd().message_append(reply, "i", static_cast<int>(object.Actions().size()));
}

int GetActionName(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  int index = 0;
  if (int r = ReadActionIndex(bridge, m, object, error, index); r <= 0) return r;
  // The index can be used directly, as ReadActionIndex has checked it against the same list.
  return bridge.Sd().reply_method_return(m, "s", object.Actions()[static_cast<std::size_t>(index)].c_str());
}

// The text is the same for every action, but a bad index is still refused.
int GetActionDescription(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m,
                         sd_bus_error* error) {
  int index = 0;
  if (int r = ReadActionIndex(bridge, m, object, error, index); r <= 0) return r;
  return bridge.Sd().reply_method_return(m, "s", "Presses the button");
}

// The binding belongs to the object, not to the action: the index is checked and then plays no
// part in the result.
int GetKeyBinding(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  int index = 0;
  if (int r = ReadActionIndex(bridge, m, object, error, index); r <= 0) return r;
  return bridge.Sd().reply_method_return(m, "s", KeyBinding(object).c_str());
}

int GetActions(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  // Made once before the reply, since all of the object's actions carry the same binding.
  const std::string binding = KeyBinding(object);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    int r = bridge.Sd().message_open_container(reply, 'a', "(sss)");
    for (const std::string& name : object.Actions())
      if (r >= 0) r = bridge.Sd().message_append(reply, "(sss)", name.c_str(), name.c_str(), binding.c_str());
    return r < 0 ? r : bridge.Sd().message_close_container(reply);
  });
}

// Answers whether the press was accepted, not whether it has run. The action goes to the bridge's
// Defer and is not called here, because it may open a modal loop, and the reply would have to wait
// for that to end.
int DoAction(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  int index = 0;
  if (int r = ReadActionIndex(bridge, m, object, error, index); r <= 0) return r;
  // An object that is disabled or hidden gets the answer false and not an error; nothing is
  // deferred for it.
  const bool can = object.States().Has(State::Sensitive) && object.States().Has(State::Showing);
  if (can)
    bridge.Defer([target = object, index] {
      // The lambda holds its own copy of the object, which may be gone by the time it runs, so it
      // is checked again.
      if (target.IsLive()) target.DoAction(index);
    });
  return bridge.Sd().reply_method_return(m, "b", can ? 1 : 0);
}

// GetName and GetLocalizedName share a handler, so action names are not translated. DoAction is
// the one entry that changes the program; the others only read.
sd_bus_vtable kAction[] = {
    VtableStart(),
    SD_BUS_PROPERTY("NActions", "i", Property<GetNActions>, 0, 0),
    SD_BUS_METHOD("GetDescription", "i", "s", Method<GetActionDescription>, kOpen),
    SD_BUS_METHOD("GetName", "i", "s", Method<GetActionName>, kOpen),
    SD_BUS_METHOD("GetLocalizedName", "i", "s", Method<GetActionName>, kOpen),
    SD_BUS_METHOD("GetKeyBinding", "i", "s", Method<GetKeyBinding>, kOpen),
    SD_BUS_METHOD("GetActions", "", "a(sss)", Method<GetActions>, kOpen),
    SD_BUS_METHOD("DoAction", "i", "b", Method<DoAction>, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

sd_bus_vtable* ActionVtable() {
  return kAction;
}

}  // namespace tk::a11y
