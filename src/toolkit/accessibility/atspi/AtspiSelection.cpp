// org.a11y.atspi.Selection: the texture list's selected item, on the list and on its combo box (which
// screen readers ask when the closed combo box tells that its choice changed).
#include <optional>

#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/VtableStart.h"

namespace tk::a11y {

namespace {

// The list whose items are chosen: the object itself, or a combo box's list.
Accessible ListOf(const Accessible& object) {
  // A combo box keeps its list as its first child, so at(0) needs a combo box to have at least one
  // child. Every handler below that is given an object goes through here first, so a combo box and
  // its list give the same answers.
  return object.GetRole() == Role::ComboBox ? object.Children().at(0) : object;
}

// SelectedItem() gives a single index, negative when nothing is chosen, so the count is only ever
// 1 or 0.
int GetNSelectedChildren(AtspiBridge& bridge, const Accessible& chosen, sd_bus_message* reply) {
  const Accessible object = ListOf(chosen);
  return bridge.Sd().message_append(reply, "i", object.SelectedItem() >= 0 ? 1 : 0);
}

// The index counts among the selected children, not among all items, and with one selection at
// most only 0 can find anything. With the third item chosen, SelectedItem() is 2: index 0 answers
// with child 2, while index 2 answers with the reference written for an empty optional.
int GetSelectedChild(AtspiBridge& bridge, const Accessible& chosen, sd_bus_message* m, sd_bus_error*) {
  const Accessible object = ListOf(chosen);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  std::optional<Accessible> child;
  const int selected = object.SelectedItem();
  if (index == 0 && selected >= 0) child = object.Children().at(static_cast<std::size_t>(selected));
  return Reply(bridge, m, [&](sd_bus_message* reply) { return bridge.AppendReference(reply, child); });
}

// The reply tells whether the choice was accepted, not whether it has been made: the selection
// itself is deferred.
int SelectChild(AtspiBridge& bridge, const Accessible& chosen, sd_bus_message* m, sd_bus_error*) {
  const Accessible object = ListOf(chosen);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  const bool can = index >= 0 && static_cast<std::size_t>(index) < object.Children().size() &&
                   object.States().Has(State::Sensitive);
  // The lambda holds its own copies of the object and the index, as the locals are gone when it
  // runs. The object may have gone too by then, hence the IsLive() test before Select().
  if (can)
    bridge.Defer([target = object, index] {
      if (target.IsLive()) target.Select(index);
    });
  return bridge.Sd().reply_method_return(m, "b", can ? 1 : 0);
}

int IsChildSelected(AtspiBridge& bridge, const Accessible& chosen, sd_bus_message* m, sd_bus_error*) {
  const Accessible object = ListOf(chosen);
  int index = 0;
  if (int r = bridge.Sd().message_read(m, "i", &index); r < 0) return r;
  // Without the test for a negative index, asking for -1 would match a SelectedItem() of -1 and
  // report a selected child where there is none.
  return bridge.Sd().reply_method_return(m, "b", index >= 0 && index == object.SelectedItem() ? 1 : 0);
}

// A single-selection list always keeps one item: nothing can be deselected, nor all selected.
int RefuseWithIndex(sd_bus_message* m, void* userdata, sd_bus_error*) {
  int index = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "i", &index); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "b", 0);
}

int Refuse(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "b", 0);
}

// Method<> and Property<> adapt the handlers that take an Accessible; the refusing ones need no
// object and are plain sd-bus callbacks. Each signature here has to agree with what its handler
// reads and appends.
sd_bus_vtable kSelection[] = {
    VtableStart(),
    SD_BUS_PROPERTY("NSelectedChildren", "i", Property<GetNSelectedChildren>, 0, 0),
    SD_BUS_METHOD("GetSelectedChild", "i", "(so)", Method<GetSelectedChild>, kOpen),
    SD_BUS_METHOD("SelectChild", "i", "b", Method<SelectChild>, kOpen),
    SD_BUS_METHOD("DeselectSelectedChild", "i", "b", RefuseWithIndex, kOpen),
    SD_BUS_METHOD("IsChildSelected", "i", "b", Method<IsChildSelected>, kOpen),
    SD_BUS_METHOD("SelectAll", "", "b", Refuse, kOpen),
    SD_BUS_METHOD("ClearSelection", "", "b", Refuse, kOpen),
    SD_BUS_METHOD("DeselectChild", "i", "b", RefuseWithIndex, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

sd_bus_vtable* SelectionVtable() {
  return kSelection;
}

}  // namespace tk::a11y
