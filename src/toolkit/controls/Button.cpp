/*
 * Joins a window control to two helpers: ButtonBehavior turns mouse and key events into presses
 * and clicks, and StylePainter draws the result. Painting asks the behaviour for the state, draws
 * the bevel, and passes the rectangle it gets back to a virtual content step that subclasses
 * replace.
 */
#include "toolkit/controls/Button.h"

#include "toolkit/controls/ControlHost.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
}

void TButton::SetDefault(bool value) {
  if (value == default_) return;
  default_ = value;
  Invalidate();
}

void TButton::Click() {
  // Zero means the button leaves the form's modal result alone. Any other value reaches the host
  // before the base click runs, so a click handler finds it already set.
  if (modalResult_ != 0) {
    if (ControlHost* host = Host()) host->SetModalResult(modalResult_);
  }
  TWinControl::Click();
}

TKeyWants TButton::KeyWants() const {
  // Return is claimed by every push button, default or not; ButtonBehavior::State reads this flag
  // to take the ring off the default button while another one has the focus.
  return kwReturn | (default_ ? kwDefault : 0) | (cancel_ ? kwCancel : 0);
}

void TButton::Paint(TCanvas& canvas) {
  const TControlState state = behavior_.State(default_);
  const TRect content = StylePainter::Button(canvas, ClientRect(), state);
  PaintContent(canvas, content, state);
  // Drawn last so that content painted by an override cannot cover it.
  if (state & csFocused) canvas.DrawFocusRect(StylePainter::ButtonFocusRect(ClientRect()));
}

void TButton::PaintContent(TCanvas& canvas, TRect content, TControlState state) {
  const TSize extent = canvas.TextExtent(Caption(), Font(), true);
  // A caption wider than the content overhangs both sides equally: 60 in a width of 40 starts 10
  // left of the content.
  const int x = content.left + (content.Width() - extent.width) / 2;
  const int y = content.top + (content.Height() - extent.height) / 2;
  StylePainter::Text(canvas, x, y, Caption(), Font(), Font().Color(), state, true);
}

void TButton::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  behavior_.MouseDown(button, x, y);
}
void TButton::MouseMove(TShiftState, int x, int y) {
  behavior_.MouseMove(x, y);
}
void TButton::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  behavior_.MouseUp(button, x, y);
}
bool TButton::KeyDown(std::uint16_t key, TShiftState shift) {
  return behavior_.KeyDown(key, shift);
}
bool TButton::KeyUp(std::uint16_t key, TShiftState shift) {
  return behavior_.KeyUp(key, shift);
}

void TButton::DoEnter() {
  TWinControl::DoEnter();
  behavior_.FocusChanged();
}

void TButton::DoExit() {
  // Dropping the press first means a release that arrives later finds nothing held and does not
  // click.
  behavior_.Cancel();
  TWinControl::DoExit();
  behavior_.FocusChanged();
}

namespace {

const auto kButtonClass = ClassRegistration<TButton>("TButton", "TWinControl")
                              .Bool("Default", &TButton::SetDefault)
                              .Bool("Cancel", &TButton::SetCancel)
                              .Int("ModalResult", &TButton::SetModalResult);

}  // namespace

}  // namespace tk
