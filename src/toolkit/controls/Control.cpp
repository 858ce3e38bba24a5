#include "toolkit/controls/Control.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "toolkit/controls/ControlHost.h"
#include "toolkit/core/AccessKey.h"
#include "toolkit/core/Exception.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {
namespace {

void CheckRange(const char* what, int value, int lowest) {
  if (value < lowest || value > kMaxCoordinate)
    throw Exception(std::string(what) + " " + std::to_string(value) + " is out of range (" +
                    std::to_string(lowest) + " to " + std::to_string(kMaxCoordinate) + ")");
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  CheckRange("left", left, -kMaxCoordinate);
  CheckRange("top", top, -kMaxCoordinate);
  CheckRange("width", width, 0);
  CheckRange("height", height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Runs while parent_ still names the old parent, so a host told of the removal can still walk up
  // from this control.
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_) parent_->InsertControl(this);
}

bool TControl::SetParentComponent(TComponent& parent) {
  auto* holder = dynamic_cast<TWinControl*>(&parent);
  if (!holder) return false;
  SetParent(holder);
  return true;
}

ControlHost* TControl::Host() const {
  TControl* top = const_cast<TControl*>(this);
  while (top->parent_)
    top = top->parent_;
  return top->AsHost();
}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  // Just one of the two tests passes: hiding marks the rectangle before the flag falls, showing
  // marks it after the flag rises.
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
  visible_ = value;
  if (parent_ && visible_) parent_->InvalidateRect(BoundsRect());
}

void TControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  EnabledChanged();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

bool TControl::EffectivelyEnabled() const {
  if (!enabled_) return false;
  for (const TControl* p = parent_; p && p->parent_; p = p->parent_)
    if (!p->enabled_) return false;
  return true;
}

void TControl::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  CaptionChanged();
}

TColor TControl::Color() const {
  return parentColor_ && parent_ ? parent_->Color() : color_;
}

void TControl::SetColor(TColor value) {
  // Writing the current colour still counts while ParentColor is set, because the write has to
  // turn ParentColor off.
  if (value == color_ && !parentColor_) return;
  color_ = value;
  parentColor_ = false;
  ColorChanged();
}

void TControl::SetParentColor(bool value) {
  if (value == parentColor_) return;
  parentColor_ = value;
  ColorChanged();
}

const TFont& TControl::Font() const {
  static const TFont kDefault;
  const ControlHost* host = Host();
  return host ? host->WindowFont() : kDefault;
}

void TControl::Invalidate() {
  InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(TRect clientRect) {
  if (!Showing()) return;
  ControlHost* host = Host();
  if (!host) return;
  const TPoint origin = FormOrigin();
  // Clipped to this control before the shift, so a child's rectangle reaching past its parent's
  // edge marks nothing outside that parent.
  host->InvalidateClientRect(clientRect.Intersect(ClientRect()).Offset(origin.x, origin.y));
}

TPoint TControl::FormOrigin() const {
  TPoint origin;
  // Stops at the control without a parent, whose own Left and Top are not added. A button at (10,
  // 5) on a panel at (20, 30) of the form gives (30, 35).
  for (const TControl* c = this; c->parent_; c = c->parent_) {
    origin.x += c->left_;
    origin.y += c->top_;
  }
  return origin;
}

char TControl::AccessKey() const {
  return AccessKeyOf(caption_);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::Paint(TCanvas&) {}

void TControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TControl::MouseMove(TShiftState, int, int) {}
void TControl::MouseUp(TMouseButton, TShiftState, int, int) {}

bool TControl::HitTest(int x, int y) const {
  return ClientRect().Contains({x, y});
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // The parent link is still intact here, so Host() can find the window. The base destructor then
  // calls RemoveControl, which reports this control a second time if it has a parent on a window.
  if (ControlHost* host = Host()) host->ControlLeaving(*this);
  // Children are detached, not deleted. With parent_ cleared, their own destructors do not call
  // RemoveControl on a parent that is gone.
  for (TControl* child : controls_)
    child->ParentDestroyed();
  controls_.clear();
}

TControl* TWinControl::ControlAtPos(TPoint p) const {
  // Walks backwards because later children lie on top. Only direct children are tested, with the
  // point moved into the child's coordinates for HitTest.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->Visible() && c->BoundsRect().Contains(p) && c->HitTest(p.x - c->Left(), p.y - c->Top())) return c;
  }
  return nullptr;
}

void TWinControl::SetTabOrder(int value) {
  tabOrder_ = value;
}

bool TWinControl::CanFocus() const {
  return Showing() && EffectivelyEnabled();
}

bool TWinControl::Focused() const {
  const ControlHost* host = Host();
  return host && host->FocusedControl() == this && host->WindowActive();
}

void TWinControl::SetFocus() {
  if (ControlHost* host = Host()) host->RequestFocus(*this);
}

bool TWinControl::KeyDown(std::uint16_t, TShiftState) {
  return false;
}
bool TWinControl::KeyUp(std::uint16_t, TShiftState) {
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  // A counter, not a count of the children: a parent of many children fills in linear time.
  if (auto* win = dynamic_cast<TWinControl*>(control); win && win->TabOrder() < 0)
    win->SetTabOrder(nextTabOrder_);
  if (dynamic_cast<TWinControl*>(control)) ++nextTabOrder_;
  controls_.push_back(control);
  if (control->Visible()) InvalidateRect(control->BoundsRect());
}

void TWinControl::RemoveControl(TControl* control) {
  if (control->Visible()) InvalidateRect(control->BoundsRect());
  if (ControlHost* host = Host()) host->ControlLeaving(*control);
  // Searched from the end: children are destroyed the last created first.
  auto it = std::find(controls_.rbegin(), controls_.rend(), control);
  if (it != controls_.rend()) controls_.erase(std::next(it).base());
}

namespace {

const auto kControlClass = ClassRegistration<TControl>("TControl")
                               .Int("Left", &TControl::SetLeft)
                               .Int("Top", &TControl::SetTop)
                               .Int("Width", &TControl::SetWidth)
                               .Int("Height", &TControl::SetHeight)
                               .Bool("Visible", &TControl::SetVisible)
                               .Bool("Enabled", &TControl::SetEnabled)
                               .String("Caption", &TControl::SetCaption)
                               .Colour("Color", &TControl::SetColor)
                               .Bool("ParentColor", &TControl::SetParentColor)
                               .Event("OnClick", &TControl::OnClick);

const auto kWinControlClass = ClassRegistration<TWinControl>("TWinControl", "TControl")
                                  .Int("TabOrder", &TWinControl::SetTabOrder)
                                  .Bool("TabStop", &TWinControl::SetTabStop);

}  // namespace

}  // namespace tk
