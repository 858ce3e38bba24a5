#include "toolkit/controls/Label.h"

#include "toolkit/core/AccessKey.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/StylePainter.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetParentColor(true);
}

void TLabel::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  AdjustSize();
}

void TLabel::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  AdjustSize();
  // Needed even after AdjustSize, since SetBounds marks nothing when the size comes out the same.
  Invalidate();
}

void TLabel::SetShowAccelChar(bool value) {
  if (value == showAccelChar_) return;
  showAccelChar_ = value;
  AdjustSize();
  Invalidate();
}

TWinControl* TLabel::FocusControl() const {
  if (focusControl_.empty() || !Owner()) return nullptr;
  return dynamic_cast<TWinControl*>(Owner()->FindComponent(focusControl_));
}

void TLabel::SetFocusControl(TWinControl* control) {
  focusControl_ = control ? control->Name() : std::string();
}

void TLabel::CaptionChanged() {
  AdjustSize();
  Invalidate();
}

std::vector<std::string> TLabel::Lines() const {
  if (!wordWrap_) return {Caption()};
  // Wrapping measures the shown text, so a wrapped label draws without access key underlines.
  return WrapText(showAccelChar_ ? ParseAccessKeys(Caption()).shown : Caption(), Font(), Width());
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustSize does nothing while Loading() is true, so sizing put off by the setters is made up
  // here.
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!autoSize_ || Loading() || !Host()) return;
  const TFont& font = Font();
  if (wordWrap_) {
    SetHeight(static_cast<int>(Lines().size()) * font.LineHeight());
    return;
  }
  const std::string shown = showAccelChar_ ? ParseAccessKeys(Caption()).shown : Caption();
  const TSize extent = font.TextExtent(shown);
  SetBounds(Left(), Top(), extent.width, extent.height);
}

void TLabel::Paint(TCanvas& canvas) {
  canvas.FillRect(ClientRect(), Color());
  CanvasStateGuard saved(canvas);
  canvas.IntersectClipRect(ClientRect());
  const TControlState state = EffectivelyEnabled() ? csEnabled : 0;
  int y = 0;
  for (const std::string& line : Lines()) {
    // Wrapped lines have lost their ampersand marks already. Reading them again would take the
    // "&D" in "R&D" for an access key.
    StylePainter::Text(canvas, 0, y, line, Font(), Font().Color(), state, showAccelChar_ && !wordWrap_);
    y += Font().LineHeight();
  }
}

namespace {

const auto kLabelClass = ClassRegistration<TLabel>("TLabel", "TControl")
                             .Bool("AutoSize", &TLabel::SetAutoSize)
                             .Bool("WordWrap", &TLabel::SetWordWrap)
                             .Bool("ShowAccelChar", &TLabel::SetShowAccelChar)
                             .Reference("FocusControl", &TLabel::SetFocusControl);

}  // namespace

}  // namespace tk
