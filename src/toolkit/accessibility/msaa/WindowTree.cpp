/*
 * Answers questions about windows, places and keyboard focus by going from an accessible object to
 * the control behind it and on to its parent form. Objects can outlive their controls, so liveness
 * is checked before a control is used, and a dead object gives an empty answer.
 */
#include "toolkit/accessibility/msaa/WindowTree.h"

#include "toolkit/forms/Application.h"
#include "toolkit/forms/Form.h"

namespace tk::a11y::msaa {
namespace {

TWinControl* Focusable(const Accessible& object) {
  if (object.GetKind() != Accessible::Kind::Control || !object.IsLive()) return nullptr;
  return dynamic_cast<TWinControl*>(object.Control());
}

}  // namespace

WindowHandle WindowOf(const Accessible& object) {
  if (!object.Control() || !object.IsLive()) return 0;
  TForm* form = GetParentForm(*object.Control());
  return form && form->HandleAllocated() ? form->Handle() : 0;
}

// Empty when there is no window or no extent. At factor 2, {10, 20, 110, 45} becomes {20, 40, 220,
// 90}.
TRect ClientPlace(const Accessible& object) {
  const WindowHandle window = WindowOf(object);
  const TRect r = object.ClientExtents();
  if (!window || r.IsEmpty()) return {};
  const int factor = Application->WindowSystem().WindowScale(window);
  return {r.left * factor, r.top * factor, r.right * factor, r.bottom * factor};
}

bool IsWindowObject(const Accessible& object) {
  return object.GetKind() == Accessible::Kind::Control && object.IsLive() &&
         dynamic_cast<TForm*>(object.Control());
}

std::optional<Accessible> FocusIn(const Accessible& windowObject) {
  if (!IsWindowObject(windowObject) || !windowObject.IsLive()) return std::nullopt;
  // The static_cast relies on IsWindowObject having proved that the control is a TForm.
  auto& form = static_cast<TForm&>(*windowObject.Control());
  if (!form.Active()) return std::nullopt;
  if (TWinControl* focused = form.FocusedControl()) return Accessible::Of(*focused);
  // An active form with no focused control holds the focus itself.
  return windowObject;
}

bool CanTakeFocus(const Accessible& object) {
  TWinControl* control = Focusable(object);
  return control && !dynamic_cast<TForm*>(control) && object.States().Has(State::Sensitive) &&
         control->CanFocus();
}

void TakeFocus(const Accessible& object) {
  // The check also guarantees that Focusable returns non-null here.
  if (CanTakeFocus(object)) Focusable(object)->SetFocus();
}

}  // namespace tk::a11y::msaa
