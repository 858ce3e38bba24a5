// How the window system's input reaches the form's controls: the mouse to the control under it (or
// the one that captured it), keys to the focused control, with Tab, access keys and the default and
// cancel buttons taken first or after as the focused control asks.
#include <cstdint>

#include "toolkit/forms/Form.h"

namespace tk {

namespace {

template <class Pred>
TControl* FindDepthFirst(const TWinControl& parent, const Pred& pred) {
  for (TControl* c : parent.Controls()) {
    if (pred(*c)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindDepthFirst(*w, pred)) return found;
  }
  return nullptr;
}

bool IsLetterOrDigit(std::uint16_t key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

bool IsArrow(std::uint16_t key) {
  return key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down;
}

}  // namespace

TControl* TForm::ControlAt(TPoint point) {
  TControl* hit = this;
  TWinControl* container = this;
  while (TControl* c = container->ControlAtPos(point)) {
    hit = c;
    point = {point.x - c->Left(), point.y - c->Top()};
    container = dynamic_cast<TWinControl*>(c);
    if (!container) break;
  }
  return hit;
}

void TForm::DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  if (!Active()) Activate();
  TControl* target = ControlAt({x, y});
  if (!target->EffectivelyEnabled()) return;
  captured_ = target;
  if (auto* w = dynamic_cast<TWinControl*>(target); w && w != this && w->TabStop() && w->CanFocus())
    SetActiveControl(w);
  const TPoint origin = target->FormOrigin();
  target->MouseDown(button, shift, x - origin.x, y - origin.y);
}

void TForm::DispatchMouseMove(TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TControl* target = captured_ ? captured_ : ControlAt({x, y});
  if (!target->EffectivelyEnabled()) return;
  const TPoint origin = target->FormOrigin();
  target->MouseMove(shift, x - origin.x, y - origin.y);
}

void TForm::DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TControl* target = captured_ ? captured_ : ControlAt({x, y});
  captured_ = nullptr;
  if (!target->EffectivelyEnabled()) return;
  const TPoint origin = target->FormOrigin();
  target->MouseUp(button, shift, x - origin.x, y - origin.y);
}

void TForm::DispatchMouseWheel(int notches, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TControl* target = ControlAt({x, y});
  if (target->EffectivelyEnabled()) target->MouseWheel(notches, shift);
}

TControl* TForm::FindAccessKeyControl(char key) const {
  return FindDepthFirst(*this, [key](const TControl& c) {
    return c.AccessKey() == key && c.Showing() && c.EffectivelyEnabled();
  });
}

TWinControl* TForm::FindKeyOwner(TKeyWants want, bool enabledOnly) const {
  return static_cast<TWinControl*>(FindDepthFirst(*this, [want, enabledOnly](const TControl& c) {
    auto* w = dynamic_cast<const TWinControl*>(&c);
    return w && (w->KeyWants() & want) && w->Showing() && (!enabledOnly || w->EffectivelyEnabled());
  }));
}

// A disabled default button still wears its ring, so it counts here.
TWinControl* TForm::DefaultButton() const {
  return FindKeyOwner(kwDefault, false);
}

void TForm::DispatchKeyDown(std::uint16_t key, TShiftState shift) {
  if (!Enabled()) return;
  TWinControl* focused = activeControl_ && activeControl_->CanFocus() ? activeControl_ : nullptr;
  const TKeyWants wants = focused ? focused->KeyWants() : 0;
  const bool alt = shift & ssAlt;
  const bool ctrl = shift & ssCtrl;
  if (key == vk::Tab && !alt && !ctrl) {
    SelectNext(!(shift & ssShift));
    return;
  }
  if (IsLetterOrDigit(key) && !ctrl) {
    const bool asAccessKey = alt || (focused && !(wants & kwLetters));
    if (asAccessKey) {
      if (TControl* target = FindAccessKeyControl(static_cast<char>(key))) {
        target->Click();
        return;
      }
      if (alt) return;
    }
  }
  if (focused && focused->KeyDown(key, shift)) return;
  // An arrow the focused control does not take itself moves the focus among its neighbours, as in a
  // classic dialog.
  if (focused && IsArrow(key) && !alt && !ctrl) {
    SelectNextInParent(*focused, key == vk::Right || key == vk::Down);
    return;
  }
  if (key == vk::Return && shift == 0 && !(wants & kwReturn)) {
    if (TWinControl* button = FindKeyOwner(kwDefault, true)) button->Click();
    return;
  }
  if (key == vk::Escape && shift == 0 && !(wants & kwEscape))
    if (TWinControl* button = FindKeyOwner(kwCancel, true)) button->Click();
}

void TForm::DispatchKeyUp(std::uint16_t key, TShiftState shift) {
  if (!Enabled()) return;
  if (activeControl_ && activeControl_->CanFocus()) activeControl_->KeyUp(key, shift);
}

}  // namespace tk
