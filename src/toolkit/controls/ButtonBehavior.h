#pragma once

#include <cstdint>

#include "toolkit/core/Keys.h"
#include "toolkit/graphics/StylePainter.h"

namespace tk {

class TWinControl;

// What every push button does with the mouse and the keyboard, apart from its painting: pressed
// while the mouse is held inside it (the form captures the mouse meanwhile) or while Space is held,
// clicked on release inside, and on Enter.
class ButtonBehavior {
 public:
  explicit ButtonBehavior(TWinControl& button) : button_(button) {}

  void MouseDown(TMouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(TMouseButton button, int x, int y);
  bool KeyDown(std::uint16_t key, TShiftState shift);
  bool KeyUp(std::uint16_t key, TShiftState shift);
  // The focus left: a press in progress is dropped without a click.
  void Cancel();
  // Focus moved to or from a push button: the default button's ring follows.
  void FocusChanged();

  bool Pressed() const { return (tracking_ && inside_) || spaceHeld_; }
  // The state to paint: enabled, pressed, focused, and the black ring of the default button, which it
  // wears when it is the focused button or when it is default and no other push button has the focus.
  TControlState State(bool isDefault) const;

 private:
  void SetInside(bool inside);

  TWinControl& button_;
  bool tracking_ = false;
  bool inside_ = false;
  bool spaceHeld_ = false;
};

}  // namespace tk
