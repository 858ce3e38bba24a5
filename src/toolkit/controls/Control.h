#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/Component.h"
#include "toolkit/core/Keys.h"
#include "toolkit/graphics/Color.h"
#include "toolkit/graphics/Geometry.h"

namespace tk {

class ControlHost;
class TCanvas;
class TFont;
class TWinControl;

// The keys a control asks for, in one answer the form reads once per key. The first three are asked
// of the focused control, before the form's own use of the key; the last two of every control.
using TKeyWants = std::uint8_t;
inline constexpr TKeyWants kwLetters = 1;  // plain letters and digits; otherwise they are access keys
inline constexpr TKeyWants kwReturn = 2;   // Enter; otherwise it presses the default button
inline constexpr TKeyWants kwEscape = 4;   // Escape; otherwise it presses the cancel button
inline constexpr TKeyWants kwDefault = 8;  // Enter that the focused control does not take
inline constexpr TKeyWants kwCancel = 16;  // Escape that the focused control does not take

// A rectangle on its parent that paints itself and may take the mouse. Bounds are in the parent's
// client coordinates. A bounds write of the current value does nothing; a change invalidates the old
// and the new rectangle on the parent and draws nothing. A position beyond kMaxCoordinate either way,
// or a negative or larger extent, raises Exception and changes nothing.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return TRect::FromSize(left_, top_, width_, height_); }
  TRect ClientRect() const { return {0, 0, width_, height_}; }

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  bool SetParentComponent(TComponent& parent) override;
  // The window this control stands on, or nullptr while it stands on none.
  ControlHost* Host() const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  // Visible, and every parent up to the form too.
  bool Showing() const;
  // Enabled, and every parent below the form too. A disabled form only refuses input; its controls
  // keep their look, so the form's own Enabled does not count here.
  bool EffectivelyEnabled() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  TColor Color() const;  // the parent's when ParentColor is set
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  // The window's font: every control of a window draws with it.
  const TFont& Font() const;

  // Marks the whole control, or a rectangle of its client area, for repainting. Draws nothing.
  void Invalidate();
  void InvalidateRect(TRect clientRect);
  // The control's client origin in the coordinates of its window's client area.
  TPoint FormOrigin() const;

  // The access key: the upper-case letter after the single ampersand of the caption, or 0.
  char AccessKey() const;
  // Presses the control as a click would; runs OnClick by default.
  virtual void Click();
  TNotifyEvent OnClick;

  // The control's window lost the input focus: close what the control opened over it.
  virtual void WindowDeactivated() {}

  // Painting: the canvas origin is the control's top-left and its clip is the control's part of the
  // dirty region.
  virtual void Paint(TCanvas& canvas);

  // Mouse input in client coordinates; the form captures the mouse for the control that got the
  // button-down until the button-up.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The wheel turned `notches` (positive away from the user) over the control; true when it used them.
  virtual bool MouseWheel(int /*notches*/, TShiftState /*shift*/) { return false; }

 protected:
  virtual void CaptionChanged() { Invalidate(); }
  virtual void EnabledChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  // Whether a click at this client point lands on the control.
  virtual bool HitTest(int x, int y) const;
  // The window that a control at the top of a parent chain stands for; a form is its own.
  virtual ControlHost* AsHost() { return nullptr; }

 private:
  friend class TWinControl;
  // Its parent is being destroyed: the control stands on nothing now.
  void ParentDestroyed() { parent_ = nullptr; }

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool parentColor_ = false;
  TColor color_ = clBtnFace;
  std::string caption_;
  TWinControl* parent_ = nullptr;
};

// Paints on its parent and never takes the focus: labels, images.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// Can hold children and take the keyboard focus, in tab order.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // Children in creation order, which is also their z-order (later ones on top).
  const std::vector<TControl*>& Controls() const { return controls_; }
  // The topmost showing child at a client point, or nullptr.
  TControl* ControlAtPos(TPoint clientPoint) const;

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int value);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value) { tabStop_ = value; }
  bool CanFocus() const;
  bool Focused() const;
  void SetFocus();

  // A key while this control has the focus; returns true when the control used it.
  virtual bool KeyDown(std::uint16_t key, TShiftState shift);
  virtual bool KeyUp(std::uint16_t key, TShiftState shift);
  // Which keys the control takes; asked again for every key, so it may change with the state.
  virtual TKeyWants KeyWants() const { return 0; }

  virtual void DoEnter() { Invalidate(); }
  virtual void DoExit() { Invalidate(); }

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  std::vector<TControl*> controls_;
  int nextTabOrder_ = 0;  // the default tab order of the next windowed child
  int tabOrder_ = -1;
  bool tabStop_ = false;
};

}  // namespace tk
