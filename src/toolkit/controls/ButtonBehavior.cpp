#include "toolkit/controls/ButtonBehavior.h"

#include "toolkit/controls/Control.h"
#include "toolkit/controls/ControlHost.h"

namespace tk {

void ButtonBehavior::MouseDown(TMouseButton button, int x, int y) {
  if (button != TMouseButton::mbLeft || !button_.EffectivelyEnabled()) return;
  if (button_.CanFocus()) button_.SetFocus();
  tracking_ = true;
  // Starting from false makes SetInside see a change, and so repaint, when the press lands inside.
  inside_ = false;
  SetInside(button_.ClientRect().Contains({x, y}));
}

void ButtonBehavior::MouseMove(int x, int y) {
  if (tracking_) SetInside(button_.ClientRect().Contains({x, y}));
}

void ButtonBehavior::MouseUp(TMouseButton button, int x, int y) {
  if (button != TMouseButton::mbLeft || !tracking_) return;
  // The hit test comes first and the flags are cleared before Click, so code run by the click
  // finds the button released.
  const bool click = button_.ClientRect().Contains({x, y});
  SetInside(false);
  tracking_ = false;
  if (click) button_.Click();
}

bool ButtonBehavior::KeyDown(std::uint16_t key, TShiftState shift) {
  if (shift & (ssAlt | ssCtrl)) return false;
  if (key == vk::Space) {
    if (!spaceHeld_) {
      spaceHeld_ = true;
      button_.Invalidate();
    }
    return true;
  }
  // Enter with a modifier, Shift included, is not a press: classic dialogs take only a plain Enter.
  if (key == vk::Return) {
    if (shift != 0) return false;
    button_.Click();
    return true;
  }
  return false;
}

bool ButtonBehavior::KeyUp(std::uint16_t key, TShiftState) {
  if (key != vk::Space || !spaceHeld_) return false;
  spaceHeld_ = false;
  button_.Invalidate();
  // With the mouse also held, Space clicks only if the pointer is inside the button.
  if (!tracking_ || inside_) button_.Click();
  return true;
}

void ButtonBehavior::Cancel() {
  if (spaceHeld_ || tracking_) button_.Invalidate();
  spaceHeld_ = false;
  tracking_ = false;
  inside_ = false;
}

void ButtonBehavior::FocusChanged() {
  if (ControlHost* host = button_.Host())
    if (TWinControl* defaultButton = host->DefaultButton()) defaultButton->Invalidate();
}

TControlState ButtonBehavior::State(bool isDefault) const {
  TControlState state = 0;
  if (button_.EffectivelyEnabled()) state |= csEnabled;
  if (Pressed()) state |= csPressed;
  const bool focused = button_.Focused();
  if (focused) state |= csFocused;
  if (focused) {
    state |= csDefault;
  } else if (isDefault) {
    // The ring shows which button Enter presses: a focused control that takes Enter itself takes it.
    const ControlHost* host = button_.Host();
    // In an inactive window no control counts as active, so the default button keeps its ring.
    const TWinControl* active = host && host->WindowActive() ? host->FocusedControl() : nullptr;
    if (!active || !(active->KeyWants() & kwReturn)) state |= csDefault;
  }
  return state;
}

void ButtonBehavior::SetInside(bool inside) {
  if (inside == inside_) return;
  inside_ = inside;
  button_.Invalidate();
}

}  // namespace tk
