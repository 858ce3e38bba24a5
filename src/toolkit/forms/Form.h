#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backends/Backend.h"
#include "toolkit/controls/Control.h"
#include "toolkit/controls/ControlHost.h"
#include "toolkit/core/Resources.h"
#include "toolkit/graphics/DirtyRegion.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/ImageData.h"
#include "toolkit/streaming/FormBinding.h"

namespace tk {

enum class TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsDialog };

using TBorderIcons = std::uint8_t;
inline constexpr TBorderIcons biSystemMenu = 1;
inline constexpr TBorderIcons biMinimize = 2;
inline constexpr TBorderIcons biMaximize = 4;

enum class TPosition : std::uint8_t { poDesigned, poScreenCenter };

enum class TCloseAction : std::uint8_t { caNone, caHide };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;

// A top-level window: its controls, focus, keyboard routing, mouse capture and dirty region. Its
// window is made when the form is created by the application (or at its first showing), hidden, at
// the client size of that moment, and destroyed with the form. Which form is active is decided by
// the application's Activation; input routing is in FormInput.cpp, the description's properties in
// FormClass.cpp.
class TForm : public TWinControl, public ControlHost {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Reads the description named by the binding into this form: components, properties, fields and
  // event bindings. Raises EReadError "<RESOURCE>(<line>): <problem>".
  void ReadDescription(const FormBinding& binding);

  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetClientHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  void SetBounds(int left, int top, int width, int height) override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons value) { borderIcons_ = value; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value) { position_ = value; }

  // The caption bar's icon; empty until one is set. The window shows the icon it was made with.
  const ImageData& Icon() const { return icon_; }
  void SetIcon(const ImageData& icon) { icon_ = icon; }
  // Decodes an icon file; raises EReadError when it is damaged.
  void LoadIcon(const std::string& resource, ResourceBytes bytes);

  // Every control of the form draws with the form's font (TControl::Font).
  void SetFont(const TFont& font);

  void SetVisible(bool value) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Asks OnCloseQuery and OnClose; the main form then ends the application, any other form hides.
  void Close();
  // The window system's close box, Alt+F4 or the taskbar's Close; closes by default.
  virtual void CloseRequested() { Close(); }

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) override { modalResult_ = value; }

  // The control that has, or will have on activation, the keyboard focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  bool Active() const;
  // Asks for this to be the active window: the backend's and the application's.
  void Activate();
  // The deepest showing control at a client point; the form itself when no control is there.
  TControl* ControlAt(TPoint clientPoint);
  // Moves the focus to the next (or previous) control in tab order.
  void SelectNext(bool forward);
  // Moves the focus to the next (or previous) tab stop beside `control` in its own parent, round.
  void SelectNextInParent(const TWinControl& control, bool forward);
  // The tab stops that can take the focus, in tab order.
  std::vector<TWinControl*> TabOrderList() const;

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // The window, made now if it does not exist yet.
  WindowHandle Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  WindowKind Kind() const;
  // Makes this a modal box owned by the given window; only before the window exists.
  void SetModalBoxOwner(WindowHandle owner);

  // Input from the window system, in client coordinates.
  void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DispatchMouseMove(TShiftState shift, int x, int y);
  void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void DispatchMouseWheel(int notches, TShiftState shift, int x, int y);
  void DispatchKeyDown(std::uint16_t key, TShiftState shift);
  void DispatchKeyUp(std::uint16_t key, TShiftState shift);
  void WindowMoved();
  void FrameChanged();
  // The window system gave this window the input focus.
  void WindowActivated();
  // The window lost the input focus, to a window of ours or another program's.
  void WindowDeactivated() override;

  // What the form's controls ask of it.
  TWinControl& ClientControl() override { return *this; }
  void InvalidateClientRect(TRect rect) override;
  const TFont& WindowFont() const override { return font_; }
  TWinControl* FocusedControl() const override { return activeControl_; }
  bool WindowActive() const override { return Active(); }
  void RequestFocus(TWinControl& control) override { SetActiveControl(&control); }
  void CaptureMouse(TControl& control) override { captured_ = &control; }
  TWinControl* DefaultButton() const override;
  void CloseWindow() override { Close(); }
  void ControlLeaving(TControl& control) override;

  // Retained painting: a short list of form-client rectangles that need painting.
  bool NeedsPaint() const { return Visible() && !dirty_.IsEmpty(); }
  const std::vector<TRect>& DirtyRects() const { return dirty_.Rects(); }
  // Paints the dirty region into the framebuffer and presents it.
  void PaintDirty();
  const Framebuffer& Pixels() const { return pixels_; }

  void Paint(TCanvas& canvas) override;

 protected:
  void CaptionChanged() override;
  // Enabled is the window's: a disabled form takes no mouse or keyboard input, and still paints.
  void EnabledChanged() override;
  ControlHost* AsHost() override { return this; }

 private:
  void CreateHandle();
  void DestroyHandle();
  void PlaceOnFirstShowing();
  void CentreOnScreen();
  friend class Activation;
  // The activation came to this form or left it.
  void ActivationChanged(bool active);
  TControl* FindAccessKeyControl(char key) const;
  // The first showing control that asks for the key when the focused control does not take it.
  TWinControl* FindKeyOwner(TKeyWants want, bool enabledOnly) const;
  void PaintControl(TControl& control, TCanvas& canvas);

  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSingle;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  ImageData icon_;
  TFont font_;
  TModalResult modalResult_ = mrNone;

  WindowHandle handle_ = 0;
  bool modalBox_ = false;
  WindowHandle modalOwner_ = 0;
  bool shownOnce_ = false;
  bool recentreOnFrameChange_ = false;

  TWinControl* activeControl_ = nullptr;
  TControl* captured_ = nullptr;
  DirtyRegion dirty_;
  Framebuffer pixels_;
};

}  // namespace tk

namespace tk {

// The form a control stands on (the control itself for a form), or nullptr.
TForm* GetParentForm(const TControl& control);

}  // namespace tk
