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

long long Area(const TRect& r) {
  return static_cast<long long>(r.Width()) * r.Height();
}

bool IsWithin(const TControl* control, const TControl* ancestor) {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == ancestor) return true;
  return false;
}

void CollectTabStops(const TWinControl& parent, std::vector<TWinControl*>& out) {
  std::vector<TWinControl*> children;
  for (TControl* c : parent.Controls())
    if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (TWinControl* w : children) {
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

Backend& WindowSystem() {
  if (!Application) throw Exception("A window needs the application object");
  return Application->WindowSystem();
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  TControl::SetVisible(false);
  if (Application) Application->AddForm(this);
}

TForm::~TForm() {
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
  if (HandleAllocated()) {
    // The window system keeps a window's client size, so a new size needs a new window.
    DestroyHandle();
    CreateHandle();
    if (Visible()) WindowSystem().ShowWindow(handle_);
  }
  InvalidateClientRect(ClientRect());
}

void TForm::LoadIcon(const std::string&, ResourceBytes bytes) {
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
    dirty_.assign(1, ClientRect());
    Activate();
    return;
  }
  TControl::SetVisible(false);
  captured_ = nullptr;
  if (HandleAllocated()) WindowSystem().HideWindow(handle_);
  if (Application && Application->ActiveForm() == this) {
    Application->SetActiveForm(nullptr);
    for (TForm* form : Application->Forms())
      if (form != this && form->Visible() && form->Enabled()) {
        form->Activate();
        break;
      }
  }
}

void TForm::EnabledChanged() {
  if (!Enabled()) captured_ = nullptr;
  if (HandleAllocated()) WindowSystem().SetWindowEnabled(handle_, Enabled());
}

void TForm::Close() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  TWinControl* old = activeControl_;
  activeControl_ = control;
  if (old) old->DoExit();
  if (control) control->DoEnter();
}

bool TForm::Active() const {
  return Application && Application->ActiveForm() == this;
}

void TForm::Activate() {
  BecomeActive(true);
}

void TForm::WindowActivated() {
  if (Enabled()) {
    BecomeActive(false);
    return;
  }
  // A disabled window does not become active: the window that has the activation takes it back, as
  // a box shown over this one would.
  TForm* active = Application ? Application->ActiveForm() : nullptr;
  if (active && active != this && active->Visible()) WindowSystem().ActivateWindow(active->Handle());
}

void TForm::WindowDeactivated() {
  // Handed to each control in turn: what a control opened over the window does not outlive it.
  std::vector<TControl*> controls;
  CollectControls(*this, controls);
  for (TControl* control : controls)
    control->WindowDeactivated();
}

void TForm::BecomeActive(bool tellWindowSystem) {
  if (!Application || !Visible()) return;
  TForm* previous = Application->ActiveForm();
  Application->SetActiveForm(this);
  if (tellWindowSystem) WindowSystem().ActivateWindow(Handle());
  if (previous == this) return;
  // The focused control of each form draws its focus only while its form is active.
  if (previous && previous->activeControl_) previous->activeControl_->Invalidate();
  if (!activeControl_ || !activeControl_->CanFocus()) {
    std::vector<TWinControl*> stops = TabOrderList();
    SetActiveControl(stops.empty() ? nullptr : stops.front());
  }
  if (activeControl_) activeControl_->Invalidate();
}

void TForm::SelectNext(bool forward) {
  std::vector<TWinControl*> stops = TabOrderList();
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), activeControl_);
  std::size_t next;
  if (it == stops.end())
    next = forward ? 0 : stops.size() - 1;
  else {
    const std::size_t at = static_cast<std::size_t>(it - stops.begin());
    next = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
  }
  SetActiveControl(stops[next]);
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
  const bool sizeBoxes = borderStyle_ == bsSingle && (borderIcons_ & biSystemMenu);
  desc.minimizeBox = sizeBoxes && (borderIcons_ & biMinimize);
  desc.maximizeBox = sizeBoxes && (borderIcons_ & biMaximize);
  desc.closeBox = borderStyle_ != bsNone && (borderIcons_ & biSystemMenu);
  desc.icon = icon_.IsEmpty() ? nullptr : &icon_;
  desc.color = WindowSystem().SystemColors().Resolve(Color());
  handle_ = WindowSystem().NewWindow(desc);
  if (!Enabled()) WindowSystem().SetWindowEnabled(handle_, false);
  dirty_.assign(1, ClientRect());
}

void TForm::DestroyHandle() {
  if (!handle_) return;
  if (Application) Application->WindowSystem().DestroyWindow(handle_);
  handle_ = 0;
}

void TForm::PlaceOnFirstShowing() {
  if (shownOnce_) return;
  shownOnce_ = true;
  if (position_ == poScreenCenter) {
    CentreOnScreen();
    position_ = poDesigned;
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

void TForm::ControlLeaving(TControl& control) {
  if (IsWithin(activeControl_, &control)) activeControl_ = nullptr;
  if (IsWithin(captured_, &control)) captured_ = nullptr;
}

void TForm::InvalidateClientRect(TRect rect) {
  rect = rect.Intersect(ClientRect());
  if (rect.IsEmpty()) return;
  // A rectangle joins every one whose union with it costs no more pixels than the two apart, so a
  // control that moves a pixel is painted once, not once for its old and once for its new place.
  for (auto d = dirty_.begin(); d != dirty_.end();) {
    const TRect joined = d->Union(rect);
    if (Area(joined) > Area(*d) + Area(rect)) {
      ++d;
      continue;
    }
    rect = joined;
    dirty_.erase(d);
    d = dirty_.begin();
  }
  if (dirty_.size() < kMaxDirtyRects) {
    dirty_.push_back(rect);
    return;
  }
  // Full: grow the rectangle that grows least.
  auto best = std::min_element(dirty_.begin(), dirty_.end(), [&](const TRect& a, const TRect& b) {
    return Area(a.Union(rect)) - Area(a) < Area(b.Union(rect)) - Area(b);
  });
  *best = best->Union(rect);
}

void TForm::PaintDirty() {
  if (!NeedsPaint()) return;
  // Taken first: an invalidation made while painting waits for the next pass. The two lists trade
  // places, so painting allocates nothing once they have grown.
  painting_.swap(dirty_);
  dirty_.clear();
  // Made at the first paint: a form that is never shown never holds its pixels.
  if (pixels_.Width() != Width() || pixels_.Height() != Height()) pixels_ = Framebuffer(Width(), Height());
  TCanvas canvas(pixels_, WindowSystem().SystemColors());
  for (const TRect& rect : painting_) {
    canvas.SetClipRect(rect);
    Paint(canvas);
    for (TControl* child : Controls())
      PaintControl(*child, canvas);
  }
  WindowSystem().Present(Handle(), pixels_, painting_);
  painting_.clear();
}

void TForm::PaintControl(TControl& control, TCanvas& canvas) {
  if (!control.Visible()) return;
  CanvasStateGuard saved(canvas);
  // Each control draws in its own client coordinates, within its parent's part of the dirty region.
  canvas.SetOrigin({canvas.Origin().x + control.Left(), canvas.Origin().y + control.Top()});
  canvas.IntersectClipRect(control.ClientRect());
  if (canvas.ClipRect().IsEmpty()) return;
  control.Paint(canvas);
  if (auto* w = dynamic_cast<TWinControl*>(&control))
    for (TControl* child : w->Controls())
      PaintControl(*child, canvas);
}

TForm* GetParentForm(const TControl& control) {
  const TControl* top = &control;
  while (top->Parent())
    top = top->Parent();
  return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

void TForm::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), Color());
}

namespace {

template <class Edit>
void EditFont(TForm& form, const Edit& edit) {
  TFont font = form.Font();
  edit(font);
  form.SetFont(font);
}

const auto kFormClass =
    ClassRegistration<TForm>("TForm", "TWinControl")
        .Int("ClientWidth", &TForm::SetClientWidth)
        .Int("ClientHeight", &TForm::SetClientHeight)
        .Enum("BorderStyle", &TForm::SetBorderStyle,
              {{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsDialog", bsDialog}})
        .Set("BorderIcons", &TForm::SetBorderIcons,
             {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}})
        .Enum("Position", &TForm::SetPosition,
              {{"poDesigned", poDesigned}, {"poScreenCenter", poScreenCenter}})
        .Resource("Icon", &TForm::LoadIcon)
        .Property("Font.Name",
                  [](TForm& f, const PropertyValue& v, ReadContext&) {
                    EditFont(f, [&](TFont& font) { font.SetName(v.AsString()); });
                  })
        .Property("Font.Height",
                  [](TForm& f, const PropertyValue& v, ReadContext&) {
                    EditFont(f, [&](TFont& font) { font.SetHeight(v.AsInt()); });
                  })
        .Property("Font.Color",
                  [](TForm& f, const PropertyValue& v, ReadContext&) {
                    EditFont(f, [&](TFont& font) { font.SetColor(ParseColor(v)); });
                  })
        .Property("Font.Charset",
                  [](TForm& f, const PropertyValue& v, ReadContext&) {
                    const std::string& name = v.AsIdent();
                    if (name != "DEFAULT_CHARSET" && name != "ANSI_CHARSET")
                      throw EReadError("invalid value " + name);
                    EditFont(f, [&](TFont& font) {
                      font.SetCharset(name == "DEFAULT_CHARSET" ? DEFAULT_CHARSET : 0);
                    });
                  })
        .Property("Font.Style",
                  [](TForm& f, const PropertyValue& v, ReadContext&) {
                    static const std::pair<const char*, TFontStyles> kStyles[] = {
                        {"fsBold", fsBold},
                        {"fsItalic", fsItalic},
                        {"fsUnderline", fsUnderline},
                        {"fsStrikeOut", fsStrikeOut}};
                    TFontStyles style = 0;
                    for (const std::string& name : v.AsIdentSet()) {
                      auto it = std::find_if(std::begin(kStyles), std::end(kStyles),
                                             [&](const auto& s) { return name == s.first; });
                      if (it == std::end(kStyles)) throw EReadError("invalid value " + name);
                      style |= it->second;
                    }
                    EditFont(f, [&](TFont& font) { font.SetStyle(style); });
                  })
        // Layout is in pixels at 96 pixels per inch and nothing is scaled.
        .Property("PixelsPerInch",
                  [](TForm&, const PropertyValue& v, ReadContext&) {
                    if (v.AsInt() != 96) throw EReadError("only 96 pixels per inch are supported");
                  })
        .Property("TextHeight", [](TForm&, const PropertyValue& v, ReadContext&) { v.AsInt(); })
        .Event("OnCreate", &TForm::OnCreate)
        .Event("OnClose", &TForm::OnClose)
        .Event("OnCloseQuery", &TForm::OnCloseQuery);

}  // namespace

}  // namespace tk
