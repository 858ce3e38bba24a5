/*
 * Gives the English word for each role and state as a string literal, so the pointers last for the
 * whole program and nobody frees them. Both switches name their enumerators without a default
 * label, which lets a compiler's switch warning point out a new one that has no word yet.
 */
#include "toolkit/accessibility/AccessibleTypes.h"

namespace tk::a11y {

const char* RoleName(Role role) {
  switch (role) {
    case Role::Application:
      return "application";
    case Role::Frame:
      return "frame";
    case Role::Dialog:
      return "dialog";
    case Role::Panel:
      return "panel";
    case Role::Image:
      return "image";
    case Role::Label:
      return "label";
    case Role::ComboBox:
      return "combo box";
    case Role::List:
      return "list";
    case Role::ListItem:
      return "list item";
    case Role::PushButton:
      return "push button";
    case Role::Unknown:
      break;
  }
  // Reached by Role::Unknown and by a value outside the enumerators, so the result is not null.
  return "unknown";
}

const char* StateName(State state) {
  switch (state) {
    case State::Enabled:
      return "enabled";
    case State::Sensitive:
      return "sensitive";
    case State::Focusable:
      return "focusable";
    case State::Focused:
      return "focused";
    case State::Showing:
      return "showing";
    case State::Visible:
      return "visible";
    case State::Active:
      return "active";
    case State::Modal:
      return "modal";
    case State::Selectable:
      return "selectable";
    case State::Selected:
      return "selected";
    case State::Default:
      return "default";
    case State::Expandable:
      return "expandable";
    case State::Expanded:
      return "expanded";
    case State::Collapsed:
      return "collapsed";
    case State::Pressed:
      return "pressed";
    case State::Count:
      break;
  }
  // State::Count is the bound for loops over the states and not a state, so it gets this
  // placeholder.
  return "?";
}

}  // namespace tk::a11y
