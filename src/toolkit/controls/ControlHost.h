#pragma once

#include "toolkit/graphics/Geometry.h"

namespace tk {

class TControl;
class TFont;
class TWinControl;

// What a control needs of the window it stands on; a form implements it. Controls reach it through
// TControl::Host(), so they never depend on the form itself.
class ControlHost {
 public:
  // The window's client area as a control: the parent of its top-level controls.
  virtual TWinControl& ClientControl() = 0;
  // Marks a rectangle of the client area for repainting; draws nothing.
  virtual void InvalidateClientRect(TRect rect) = 0;
  // The font every control of the window draws with.
  virtual const TFont& WindowFont() const = 0;

  // The control that has the keyboard focus, or will have it when the window is activated.
  virtual TWinControl* FocusedControl() const = 0;
  // Whether the window has the input focus, so that its focused control shows it.
  virtual bool WindowActive() const = 0;
  virtual void RequestFocus(TWinControl& control) = 0;
  // Mouse input goes to the control until the button is released.
  virtual void CaptureMouse(TControl& control) = 0;

  // The button that Enter presses when the focused control does not take Enter, or nullptr.
  virtual TWinControl* DefaultButton() const = 0;
  // A button's answer: ends the window's modal showing with it.
  virtual void SetModalResult(int result) = 0;
  // A close button: the window closes as its close box would close it.
  virtual void CloseWindow() = 0;

  // A control is leaving the window, destroyed or taken off: forget it and every child of it.
  virtual void ControlLeaving(TControl& control) = 0;

 protected:
  ~ControlHost() = default;
};

}  // namespace tk
