/*
 * Lays out, hit-tests and paints the frame around a window's client area. HitFrame and PaintFrame
 * both take the caption and its boxes from CaptionRect and CaptionBoxRect, measured from the
 * window's outer top-left, so a click finds a box where it was drawn. HasBox tells both which
 * boxes exist; whether a box is greyed changes its painting but not the hit.
 */
#include "toolkit/backends/web/WindowFrame.h"

#include <array>
#include <string_view>

#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/StylePainter.h"

namespace tk::web {

namespace {

constexpr int kBorder = 3;
constexpr int kCaptionHeight = 18;
constexpr TSize kBoxSize{16, 14};
constexpr int kIconSize = 16;

// The caption boxes' glyphs, one row a string, 'X' drawn.
constexpr std::array<std::string_view, 7> kCloseGlyph{
    "XX    XX", " XX  XX ", "  XXXX  ", "   XX   ", "  XXXX  ", " XX  XX ", "XX    XX",
};
constexpr std::array<std::string_view, 9> kMaximizeGlyph{
    "XXXXXXXXX", "XXXXXXXXX", "X       X", "X       X", "X       X",
    "X       X", "X       X", "X       X", "XXXXXXXXX",
};
constexpr std::array<std::string_view, 2> kMinimizeGlyph{"XXXXXX", "XXXXXX"};

// Only the 'X' cells are set and the rest keep what is beneath, which lets BoxGlyph lay one copy
// over another.
template <std::size_t Rows>
void DrawGlyph(TCanvas& canvas, int x, int y, const std::array<std::string_view, Rows>& rows, TColor color) {
  for (std::size_t row = 0; row < Rows; ++row)
    for (std::size_t col = 0; col < rows[row].size(); ++col)
      if (rows[row][col] == 'X') canvas.SetPixel(x + static_cast<int>(col), y + static_cast<int>(row), color);
}

// A glyph centred in a box's face: black, or etched where the box is disabled.
template <std::size_t Rows>
void BoxGlyph(TCanvas& canvas, TRect face, const std::array<std::string_view, Rows>& rows, int bottomInset,
              bool enabled) {
  const int width = static_cast<int>(rows[0].size());
  const int x = face.left + (face.Width() - width) / 2;
  // A bottomInset above zero puts the glyph that many pixels above the face's bottom edge; zero
  // centres it.
  const int y = bottomInset ? face.bottom - bottomInset - static_cast<int>(Rows)
                            : face.top + (face.Height() - static_cast<int>(Rows)) / 2;
  // The highlight copy, one pixel right and down, has to come first: the shadow copy then covers
  // all but its edge, which gives the etched look.
  if (!enabled) DrawGlyph(canvas, x + 1, y + 1, rows, clBtnHighlight);
  DrawGlyph(canvas, x, y, rows, enabled ? clBtnText : clBtnShadow);
}

bool HasBox(const WindowDesc& desc, FramePart box) {
  switch (box) {
    case FramePart::CloseBox:
      return true;  // a disabled close box still shows
    case FramePart::MaximizeBox:
    case FramePart::MinimizeBox:
      return desc.minimizeBox || desc.maximizeBox;  // they come as a pair, one of them greyed
    default:
      return false;
  }
}

const TFont& CaptionFont() {
  static const TFont font = [] {
    TFont f;
    f.SetStyle(fsBold);
    return f;
  }();
  return font;
}

}  // namespace

// The reverse of the client rectangle that HitFrame cuts out of an outer size; both must use the
// same extents.
TSize OuterSize(TSize client) {
  return {client.width + kFrameExtents.left + kFrameExtents.right,
          client.height + kFrameExtents.top + kFrameExtents.bottom};
}

TRect CaptionRect(TSize outer) {
  return {kBorder, kBorder, outer.width - kBorder, kBorder + kCaptionHeight};
}

// Boxes are placed from the caption's right end. For an outer width of 200 the caption ends at
// 197, so the close box spans 179 to 195, the maximize box 161 to 177 and the minimize box 145 to
// 161, all from 5 to 19 vertically.
TRect CaptionBoxRect(TSize outer, FramePart box) {
  const TRect caption = CaptionRect(outer);
  const int top = caption.top + (kCaptionHeight - kBoxSize.height) / 2;
  int right = caption.right - 2;
  if (box != FramePart::CloseBox) right -= kBoxSize.width + 2;  // two pixels apart from the close box
  if (box == FramePart::MinimizeBox) right -= kBoxSize.width;   // the pair touch
  return {right - kBoxSize.width, top, right, top + kBoxSize.height};
}

FramePart HitFrame(const WindowDesc& desc, TSize outer, TPoint point) {
  if (!TRect{0, 0, outer.width, outer.height}.Contains(point)) return FramePart::Outside;
  const TRect client{kFrameExtents.left, kFrameExtents.top, outer.width - kFrameExtents.right,
                     outer.height - kFrameExtents.bottom};
  if (client.Contains(point)) return FramePart::Client;
  // What lies in neither the client area nor the caption counts as border.
  if (!CaptionRect(outer).Contains(point)) return FramePart::Border;
  // The boxes lie inside the caption, so they are tried before the point is called plain caption.
  for (FramePart box : {FramePart::CloseBox, FramePart::MaximizeBox, FramePart::MinimizeBox})
    if (HasBox(desc, box) && CaptionBoxRect(outer, box).Contains(point)) return box;
  return FramePart::Caption;
}

void PaintFrame(TCanvas& canvas, TPoint origin, const WindowDesc& desc, const FrameLook& look) {
  CanvasStateGuard guard(canvas);
  // The offset is added to the origin the canvas already has; everything below is then drawn from
  // the window's own 0, 0.
  canvas.SetOrigin({canvas.Origin().x + origin.x, canvas.Origin().y + origin.y});
  const TSize outer = OuterSize({desc.clientWidth, desc.clientHeight});
  TRect rect{0, 0, outer.width, outer.height};
  // Each ring returns the rectangle for the next, so the three nest from the outside in.
  rect = StylePainter::Ring(canvas, rect, clBtnFace, cl3DDkShadow);
  rect = StylePainter::Ring(canvas, rect, clBtnHighlight, clBtnShadow);
  rect = StylePainter::Ring(canvas, rect, clBtnFace, clBtnFace);
  const TRect caption = CaptionRect(outer);
  canvas.FillRect(caption, look.active ? clActiveCaption : clInactiveCaption);
  canvas.HLine(caption.left, caption.right, caption.bottom, clBtnFace);

  int textLeft = caption.left + 2;
  if (look.icon && !look.icon->IsEmpty()) {
    const int top = caption.top + (kCaptionHeight - kIconSize) / 2;
    canvas.StretchDraw(TRect::FromSize(caption.left + 1, top, kIconSize, kIconSize), *look.icon);
    textLeft = caption.left + 1 + kIconSize + 2;
  }
  // The title ends two pixels before the leftmost box: at 177 for an outer width of 200 with a
  // close box alone, at 143 with all three.
  int textRight = CaptionBoxRect(outer, FramePart::CloseBox).left - 2;
  if (HasBox(desc, FramePart::MinimizeBox))
    textRight = CaptionBoxRect(outer, FramePart::MinimizeBox).left - 2;
  {
    // The guard has its own scope so that the title's clip ends before the boxes are drawn, as
    // they lie to the right of it.
    CanvasStateGuard text(canvas);
    canvas.IntersectClipRect({textLeft, caption.top, textRight, caption.bottom});
    const int top = caption.top + (kCaptionHeight - CaptionFont().LineHeight()) / 2;
    canvas.TextOut(textLeft, top, desc.title, CaptionFont(),
                   look.active ? clCaptionText : clInactiveCaptionText);
  }

  const TRect close = CaptionBoxRect(outer, FramePart::CloseBox);
  const TRect closeFace = StylePainter::Button(canvas, close, look.closeBoxPressed ? csPressed : 0);
  BoxGlyph(canvas, closeFace, kCloseGlyph, 0, desc.closeBox);
  // One test serves both boxes, since HasBox gives the same answer for the pair; the one the
  // window does not offer is drawn etched.
  if (HasBox(desc, FramePart::MinimizeBox)) {
    BoxGlyph(canvas, StylePainter::Button(canvas, CaptionBoxRect(outer, FramePart::MaximizeBox), 0),
             kMaximizeGlyph, 0, desc.maximizeBox);
    BoxGlyph(canvas, StylePainter::Button(canvas, CaptionBoxRect(outer, FramePart::MinimizeBox), 0),
             kMinimizeGlyph, 1, desc.minimizeBox);
  }
}

}  // namespace tk::web
