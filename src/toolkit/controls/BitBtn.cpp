/*
 * Extends the plain push button with an optional image and a closing action. The kind picks the
 * glyph when painting, and glyph and caption are laid out as one group; a kind without a glyph
 * falls back to the base class's caption. A click runs the base behaviour first and acts on the
 * host afterwards.
 */
#include "toolkit/controls/BitBtn.h"

#include "toolkit/controls/ControlHost.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/Glyphs.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

namespace {

const ImageData* GlyphOf(TBitBtnKind kind) {
  switch (kind) {
    case TBitBtnKind::bkClose:
      return &glyphs::Close();
    case TBitBtnKind::bkHelp:
      return &glyphs::Help();
    case TBitBtnKind::bkCustom:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

void TBitBtn::SetKind(TBitBtnKind value) {
  if (value == kind_) return;
  kind_ = value;
  Invalidate();
}

void TBitBtn::Click() {
  TButton::Click();
  if (kind_ == TBitBtnKind::bkClose) {
    // The host is looked up after the base click has run, so a button without one by then closes
    // nothing.
    if (ControlHost* host = Host()) host->CloseWindow();
  }
}

void TBitBtn::PaintContent(TCanvas& canvas, TRect content, TControlState state) {
  const ImageData* glyph = GlyphOf(kind_);
  if (!glyph) {
    TButton::PaintContent(canvas, content, state);
    return;
  }
  const TSize extent = canvas.TextExtent(Caption(), Font(), true);
  // An empty caption takes no gap, which leaves the glyph centred alone. With content 75 wide and
  // a caption of 31, the group is 18 + 4 + 31 = 53, so the glyph starts at 11 and the text at 33.
  const int gap = extent.width > 0 ? kSpacing : 0;
  const int x = content.left + (content.Width() - (kGlyphSize + gap + extent.width)) / 2;
  StylePainter::Glyph(canvas, x, content.top + (content.Height() - kGlyphSize) / 2, *glyph, state);
  StylePainter::Text(canvas, x + kGlyphSize + gap, content.top + (content.Height() - extent.height) / 2,
                     Caption(), Font(), Font().Color(), state, true);
}

namespace {

const auto kBitBtnClass = ClassRegistration<TBitBtn>("TBitBtn", "TButton")
                              .Enum("Kind", &TBitBtn::SetKind,
                                    {{"bkCustom", TBitBtnKind::bkCustom},
                                     {"bkClose", TBitBtnKind::bkClose},
                                     {"bkHelp", TBitBtnKind::bkHelp}});

}  // namespace

}  // namespace tk
