/*
 * Translates the toolkit's accessible objects into the numbers and text that MSAA clients expect.
 * The role, the name and the state bits are worked out separately, each read from the object at
 * the time of the call, so no state is kept between calls.
 */
#include "toolkit/accessibility/msaa/MsaaRoles.h"

#include <oleacc.h>
#include <windows.h>

namespace tk::a11y::msaa {

long MsaaRole(const Accessible& object) {
  switch (object.GetRole()) {
    case Role::Frame:
      return ROLE_SYSTEM_CLIENT;
    case Role::Dialog:
      return ROLE_SYSTEM_DIALOG;
    case Role::Panel:
      return ROLE_SYSTEM_PANE;
    case Role::Image:
      return ROLE_SYSTEM_GRAPHIC;
    case Role::Label:
      return ROLE_SYSTEM_STATICTEXT;
    case Role::ComboBox:
      return ROLE_SYSTEM_COMBOBOX;
    case Role::List:
      return ROLE_SYSTEM_LIST;
    case Role::ListItem:
      return ROLE_SYSTEM_LISTITEM;
    case Role::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case Role::Application:
      return ROLE_SYSTEM_APPLICATION;
    case Role::Unknown:
      break;
  }
  // Unknown and a role without a case above both end here as a plain client area.
  return ROLE_SYSTEM_CLIENT;
}

std::string MsaaName(const Accessible& object) {
  // The first LabelledBy relation wins; a combo box without one falls through to its own name.
  if (object.GetRole() == Role::ComboBox)
    for (const auto& [relation, other] : object.Relations())
      if (relation == Relation::LabelledBy) return other.Name();
  return object.Name();
}

long MsaaState(const Accessible& object) {
  const StateSet states = object.States();
  struct Mapping {
    State state;
    long bit;
  };
  static constexpr Mapping kMappings[] = {
      {State::Focusable, STATE_SYSTEM_FOCUSABLE},   {State::Focused, STATE_SYSTEM_FOCUSED},
      {State::Default, STATE_SYSTEM_DEFAULT},       {State::Pressed, STATE_SYSTEM_PRESSED},
      {State::Selectable, STATE_SYSTEM_SELECTABLE}, {State::Selected, STATE_SYSTEM_SELECTED},
      {State::Expanded, STATE_SYSTEM_EXPANDED},     {State::Collapsed, STATE_SYSTEM_COLLAPSED},
  };
  long bits = 0;
  for (const Mapping& m : kMappings)
    if (states.Has(m.state)) bits |= m.bit;
  // Enabled and Showing are inverted: MSAA marks their absence. An object with no states at all
  // therefore gets UNAVAILABLE | INVISIBLE.
  if (!states.Has(State::Enabled)) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (!states.Has(State::Showing)) bits |= STATE_SYSTEM_INVISIBLE;
  if (object.GetRole() == Role::Label) bits |= STATE_SYSTEM_READONLY;
  return bits;
}

}  // namespace tk::a11y::msaa
