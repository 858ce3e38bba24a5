#include "toolkit/forms/Form.h"

#include <algorithm>
#include <string_view>

#include "toolkit/core/Exception.h"
#include "toolkit/forms/Application.h"
#include "toolkit/graphics/BitmapCodec.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/streaming/ClassRegistry.h"
#include "toolkit/streaming/FormReader.h"

namespace tk {
namespace {

bool IsWithin(const TControl* control, const TControl* ancestor) {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == ancestor) return true;
  return false;
}

// The children that can hold the focus, in tab order.
std::vector<TWinControl*> ChildrenInTabOrder(const TWinControl& parent) {
  std::vector<TWinControl*> children;
  for (TControl* c : parent.Controls())
    if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return children;
}

void CollectTabStops(const TWinControl& parent, std::vector<TWinControl*>& out) {
  for (TWinControl* w : ChildrenInTabOrder(parent)) {
    if (w->TabStop() && w->CanFocus()) out.push_back(w);
    CollectTabStops(*w, out);
  }
}

void CollectControls(const TWinControl& parent, std::vector<TControl*>& out) {
  for (TControl* c : parent.Controls()) {
    out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) CollectControls(*w, out);
  }
}

Backend& WindowSystem() {
  if (!Application) throw Exception("A window needs the application object");
  return Application->WindowSystem();
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // The base version only, since a form starts hidden and has no window or activation to give up
  // yet.
  TControl::SetVisible(false);
  if (Application) Application->AddForm(this);
}

TForm::~TForm() {
  // Done here rather than left to the base destructor, so that the controls go while this object
  // is still a TForm and GetParentForm can still find it.
  DestroyComponents();
  DestroyHandle();
  if (Application) Application->RemoveForm(this);
}

void TForm::ReadDescription(const FormBinding& binding) {
  const std::string resource = binding.ResourceName();
  ResourceBytes bytes = FindEmbeddedResource(resource);
  ReadFormDescription(*this, *FindComponentClass("TForm"), binding, resource,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TForm::SetBounds(int left, int top, int width, int height) {
  const bool resized = width != Width() || height != Height();
  TWinControl::SetBounds(left, top, width, height);
  if (!resized) return;
  // The base call above has already stored the new size, which CreateHandle reads. The handle
  // value changes here, so a handle kept from before the resize no longer names this form's
  // window.
  if (HandleAllocated()) {
    // The window system keeps a window's client size, so a new size needs a new window.
    DestroyHandle();
    CreateHandle();
    if (Visible()) WindowSystem().ShowWindow(handle_);
  }
  InvalidateClientRect(ClientRect());
}

void TForm::LoadIcon(const std::string&, ResourceBytes bytes) {
  // The window receives its icon in CreateHandle, so the icon has to be loaded before the window
  // is made.
  icon_ = DecodeIcon(bytes);
}

void TForm::SetFont(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

void TForm::CaptionChanged() {
  if (HandleAllocated()) WindowSystem().SetWindowTitle(handle_, Caption());
}

void TForm::SetVisible(bool value) {
  if (value == Visible()) return;
  if (value) {
    Handle();
    PlaceOnFirstShowing();
    TControl::SetVisible(true);
    WindowSystem().ShowWindow(handle_);
    dirty_.Reset(ClientRect());
    Activate();
    return;
  }
  TControl::SetVisible(false);
  captured_ = nullptr;
  // The centring belongs to the first showing: a frame that changes later (a window manager clears it
  // when the window is withdrawn and sets it again) moves nothing.
  recentreOnFrameChange_ = false;
  if (HandleAllocated()) WindowSystem().HideWindow(handle_);
  if (Application) Application->FormActivation().Hidden(*this);
}

void TForm::EnabledChanged() {
  // A disabled form ignores the button release that would end the capture, so the capture is
  // dropped here.
  if (!Enabled()) captured_ = nullptr;
  if (HandleAllocated()) WindowSystem().SetWindowEnabled(handle_, Enabled());
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  TWinControl* old = activeControl_;
  // Changed before the two notifications, so a handler run by DoExit already sees the new active
  // control. Whether the control can take the focus is for the caller to check.
  activeControl_ = control;
  if (old) old->DoExit();
  if (control) control->DoEnter();
}

bool TForm::Active() const {
  return Application && Application->ActiveForm() == this;
}

void TForm::Activate() {
  if (Application) Application->FormActivation().Activate(*this);
}

void TForm::WindowActivated() {
  if (Application) Application->FormActivation().WindowActivated(*this);
}

void TForm::WindowDeactivated() {
  // Handed to each control in turn: what a control opened over the window does not outlive it.
  std::vector<TControl*> controls;
  CollectControls(*this, controls);
  for (TControl* control : controls)
    control->WindowDeactivated();
  if (Application) Application->FormActivation().WindowDeactivated(*this);
}

void TForm::ActivationChanged(bool active) {
  // The focused control draws its focus only while its form is active.
  if (active && (!activeControl_ || !activeControl_->CanFocus())) {
    std::vector<TWinControl*> stops = TabOrderList();
    SetActiveControl(stops.empty() ? nullptr : stops.front());
  }
  if (activeControl_) activeControl_->Invalidate();
}

// Moves the focus one stop along the tab order and wraps at both ends. When the active control is
// not in the list, it starts at the first stop going forward and at the last going back.
void TForm::SelectNext(bool forward) {
  std::vector<TWinControl*> stops = TabOrderList();
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), activeControl_);
  std::size_t next;
  if (it == stops.end())
    next = forward ? 0 : stops.size() - 1;
  else {
    const std::size_t at = static_cast<std::size_t>(it - stops.begin());
    // Adding the size before subtracting keeps the unsigned value from wrapping below zero: with 3
    // stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
    next = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  }
  SetActiveControl(stops[next]);
}

void TForm::SelectNextInParent(const TWinControl& control, bool forward) {
  const TWinControl* parent = control.Parent();
  if (!parent) return;
  std::vector<TWinControl*> stops = ChildrenInTabOrder(*parent);
  std::erase_if(stops,
                [&](const TWinControl* w) { return w != &control && !(w->TabStop() && w->CanFocus()); });
  const auto at = static_cast<std::size_t>(std::find(stops.begin(), stops.end(), &control) - stops.begin());
  SetActiveControl(stops[forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size()]);
}

std::vector<TWinControl*> TForm::TabOrderList() const {
  std::vector<TWinControl*> stops;
  CollectTabStops(*this, stops);
  return stops;
}

WindowHandle TForm::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

WindowKind TForm::Kind() const {
  if (modalBox_) return WindowKind::ModalBox;
  if (!Application || !Application->MainForm() || Application->MainForm() == this) return WindowKind::Main;
  return WindowKind::Dialog;
}

// Takes effect only when called before the window is made, because Kind and CreateHandle read both
// fields then.
void TForm::SetModalBoxOwner(WindowHandle owner) {
  modalBox_ = true;
  modalOwner_ = owner;
}

void TForm::CreateHandle() {
  WindowDesc desc;
  desc.kind = Kind();
  if (desc.kind == WindowKind::ModalBox)
    desc.owner = modalOwner_;
  else if (desc.kind == WindowKind::Dialog)
    desc.owner = Application->MainForm()->Handle();
  desc.title = Caption();
  desc.clientWidth = Width();
  desc.clientHeight = Height();
  const bool sizeBoxes = borderStyle_ == TFormBorderStyle::bsSingle && (borderIcons_ & biSystemMenu);
  desc.minimizeBox = sizeBoxes && (borderIcons_ & biMinimize);
  desc.maximizeBox = sizeBoxes && (borderIcons_ & biMaximize);
  desc.closeBox = borderStyle_ != TFormBorderStyle::bsNone && (borderIcons_ & biSystemMenu);
  desc.icon = icon_.IsEmpty() ? nullptr : &icon_;
  desc.color = WindowSystem().SystemColors().Resolve(Color());
  handle_ = WindowSystem().NewWindow(desc);
  if (!Enabled()) WindowSystem().SetWindowEnabled(handle_, false);
  dirty_.Reset(ClientRect());
}

void TForm::DestroyHandle() {
  if (!handle_) return;
  if (Application) Application->WindowSystem().DestroyWindow(handle_);
  handle_ = 0;
  // Memory the window system lent for the window's pixels went with it.
  if (!pixels_.OwnsPixels()) pixels_ = Framebuffer();
}

void TForm::PlaceOnFirstShowing() {
  if (shownOnce_) return;
  shownOnce_ = true;
  if (position_ == TPosition::poScreenCenter) {
    CentreOnScreen();
    position_ = TPosition::poDesigned;
    recentreOnFrameChange_ = true;
  } else {
    WindowSystem().MoveWindow(handle_, {Left(), Top()});
  }
}

void TForm::CentreOnScreen() {
  WindowSystem().CentreWindow(handle_, {Width(), Height()});
}

void TForm::WindowMoved() {
  recentreOnFrameChange_ = false;
}

void TForm::FrameChanged() {
  if (!recentreOnFrameChange_) return;
  recentreOnFrameChange_ = false;
  CentreOnScreen();
}

void TForm::ControlLeaving(TControl& control) {
  // Tests the whole subtree, because removing a container also takes away a focused or captured
  // control inside it. DoExit is not called for the control that leaves.
  if (IsWithin(activeControl_, &control)) activeControl_ = nullptr;
  if (IsWithin(captured_, &control)) captured_ = nullptr;
}

void TForm::InvalidateClientRect(TRect rect) {
  dirty_.Add(rect.Intersect(ClientRect()));
}

void TForm::PaintDirty() {
  if (!NeedsPaint()) return;
  // Taken first: an invalidation made while painting waits for the next pass.
  const std::vector<TRect>& painting = dirty_.TakeForPainting();
  // Made at the first paint: a form that is never shown never holds its pixels.
  if (pixels_.Width() != Width() || pixels_.Height() != Height())
    pixels_ = WindowSystem().NewFramebuffer(Handle(), {Width(), Height()});
  TCanvas canvas(pixels_, WindowSystem().SystemColors());
  for (const TRect& rect : painting) {
    canvas.SetClipRect(rect);
    Paint(canvas);
    for (TControl* child : Controls())
      PaintControl(*child, canvas);
  }
  WindowSystem().Present(Handle(), pixels_, painting);
}

void TForm::PaintControl(TControl& control, TCanvas& canvas) {
  if (!control.Visible()) return;
  // Puts the origin and clip back on return. Without it the offsets of siblings would add up,
  // since each origin is computed from the current one.
  CanvasStateGuard saved(canvas);
  // Each control draws in its own client coordinates, within its parent's part of the dirty region.
  canvas.SetOrigin({canvas.Origin().x + control.Left(), canvas.Origin().y + control.Top()});
  canvas.IntersectClipRect(control.ClientRect());
  // Nothing of the control lies in the dirty area. Its children are clipped to it as well, so they
  // are skipped too.
  if (canvas.ClipRect().IsEmpty()) return;
  control.Paint(canvas);
  if (auto* w = dynamic_cast<TWinControl*>(&control))
    for (TControl* child : w->Controls())
      PaintControl(*child, canvas);
}

// Climbs to the topmost parent and returns it if it is a form. A control not yet placed in a form
// gives null.
TForm* GetParentForm(const TControl& control) {
  const TControl* top = &control;
  while (top->Parent())
    top = top->Parent();
  return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

void TForm::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), Color());
}

}  // namespace tk
