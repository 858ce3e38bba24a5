#include "toolkit/accessibility/atspi/AtspiNames.h"

namespace tk::a11y {

std::uint32_t AtspiRole(Role role) {
  switch (role) {
    case Role::Application:
      return 75;
    case Role::Frame:
      return 23;
    case Role::Dialog:
      return 16;
    case Role::Panel:
      return 39;
    case Role::Image:
      return 27;
    case Role::Label:
      return 29;
    case Role::ComboBox:
      return 11;
    // A combo box's list is a menu of items, as GTK's combo boxes show theirs: screen readers then
    // read a choice made in the closed list as the combo box's new value, not as a move into a list.
    case Role::List:
      return 33;
    case Role::ListItem:
      return 35;
    case Role::PushButton:
      return 43;
    case Role::Unknown:
      break;
  }
  return 67;
}

const char* AtspiRoleName(Role role) {
  if (role == Role::List) return "menu";
  if (role == Role::ListItem) return "menu item";
  return RoleName(role);
}

std::uint32_t AtspiState(State state) {
  switch (state) {
    case State::Enabled:
      return 8;
    case State::Sensitive:
      return 24;
    case State::Focusable:
      return 11;
    case State::Focused:
      return 12;
    case State::Showing:
      return 25;
    case State::Visible:
      return 30;
    case State::Active:
      return 1;
    case State::Modal:
      return 16;
    case State::Selectable:
      return 22;
    case State::Selected:
      return 23;
    case State::Default:
      return 39;
    case State::Expandable:
      return 9;
    case State::Expanded:
      return 10;
    case State::Collapsed:
      return 5;
    case State::Pressed:
      return 20;
    case State::Count:
      break;
  }
  return 0;
}

const char* AtspiStateName(State state) {
  // Default is the one state whose name here differs from the toolkit's own; the rest pass through
  // StateName.
  return state == State::Default ? "is-default" : StateName(state);
}

}  // namespace tk::a11y
