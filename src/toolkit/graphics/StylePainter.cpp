/*
 * Draws classic 3D controls from nested one-pixel rings. Ring paints one frame and returns the
 * rectangle inside it, and the frame methods pass that result on to the next ring, then fill what
 * remains. No state is kept between calls; the control's state arrives as flags. Disabled text,
 * triangles and glyphs share one etched look: a highlight one pixel down and right, with a grey or
 * shadow copy over it.
 */
#include "toolkit/graphics/StylePainter.h"

#include "toolkit/graphics/Font.h"

namespace tk {

TRect StylePainter::Ring(TCanvas& canvas, TRect rect, TColor topLeft, TColor bottomRight) {
  // Nested calls may shrink a small rectangle to nothing; it then passes through unchanged and
  // undrawn.
  if (rect.IsEmpty()) return rect;
  // The top line stops one pixel short, so the top right and bottom left corners take the
  // bottomRight colour. In a 4 x 4 ring the top line covers x 0 to 2 and the bottom line x 0 to 3.
  canvas.HLine(rect.left, rect.right - 1, rect.top, topLeft);
  canvas.VLine(rect.left, rect.top + 1, rect.bottom - 1, topLeft);
  canvas.HLine(rect.left, rect.right, rect.bottom - 1, bottomRight);
  canvas.VLine(rect.right - 1, rect.top, rect.bottom - 1, bottomRight);
  return rect.Inflate(-1, -1);
}

TRect StylePainter::Bevel(TCanvas& canvas, TRect rect, TBevelCut cut, int width) {
  if (cut == TBevelCut::bvNone) return rect;
  for (int i = 0; i < width; ++i) {
    switch (cut) {
      case TBevelCut::bvRaised:
        rect = Ring(canvas, rect, clBtnHighlight, clBtnShadow);
        break;
      case TBevelCut::bvLowered:
        rect = Ring(canvas, rect, clBtnShadow, clBtnHighlight);
        break;
      default:
        // bvSpace takes up the same room as a drawn bevel but paints nothing.
        rect = rect.Inflate(-1, -1);
        break;
    }
  }
  return rect;
}

TRect StylePainter::Button(TCanvas& canvas, TRect rect, TControlState state) {
  // default ring
  if (state & csDefault) rect = Ring(canvas, rect, cl3DDkShadow, cl3DDkShadow);
  const bool pressed = (state & csPressed) != 0;
  if (pressed && (state & csDefault)) {
    // A pressed default button sinks flat inside its black ring.
    rect = Ring(canvas, rect, clBtnShadow, clBtnShadow);
    rect = Ring(canvas, rect, clBtnFace, clBtnFace);
  } else if (pressed) {
    // outer: dark shadow over highlight; inner: shadow over face
    rect = Ring(canvas, rect, cl3DDkShadow, clBtnHighlight);
    rect = Ring(canvas, rect, clBtnShadow, clBtnFace);
  } else {
    // outer: highlight over dark shadow; inner: face over shadow
    rect = Ring(canvas, rect, clBtnHighlight, cl3DDkShadow);
    rect = Ring(canvas, rect, clBtnFace, clBtnShadow);
  }
  canvas.FillRect(rect, clBtnFace);
  // The shift comes after the fill, so only the content moves. A 40 x 20 button leaves 36 x 16 for
  // content, or 34 x 14 with the default ring.
  return pressed ? rect.Offset(1, 1) : rect;
}

TRect StylePainter::ButtonFocusRect(TRect rect) {
  // One pixel more than the three rings of a default button, given the same outer rectangle.
  return rect.Inflate(-4, -4);
}

TRect StylePainter::SunkenField(TCanvas& canvas, TRect rect) {
  // outer: shadow over highlight; inner: dark shadow over face
  rect = Ring(canvas, rect, clBtnShadow, clBtnHighlight);
  rect = Ring(canvas, rect, cl3DDkShadow, clBtnFace);
  canvas.FillRect(rect, clWindow);
  return rect;
}

void StylePainter::DropDownButton(TCanvas& canvas, TRect rect, TControlState state) {
  // Other flags are masked out, so there is no default ring. Placing the triangle from the
  // returned rectangle makes it move with a press.
  TRect face = Button(canvas, rect, state & (csEnabled | csPressed));
  // The triangle is 7, 5, 3 and 1 pixels wide, centred in the face.
  const int cx = face.left + (face.Width() - 7) / 2;
  const int cy = face.top + (face.Height() - 4) / 2;
  const bool enabled = (state & csEnabled) != 0;
  for (int row = 0; row < 4; ++row) {
    // The next grey row covers most of this highlight; after row 0 only the two pixels at its
    // right end remain.
    if (!enabled) canvas.HLine(cx + row + 1, cx + 7 - row + 1, cy + row + 1, clBtnHighlight);
    canvas.HLine(cx + row, cx + 7 - row, cy + row, enabled ? clWindowText : clGrayText);
  }
}

void StylePainter::Text(TCanvas& canvas, int x, int y, std::string_view text, const TFont& font, TColor color,
                        TControlState state, bool accel) {
  if (state & csEnabled) {
    canvas.TextOut(x, y, text, font, color, accel);
    return;
  }
  canvas.TextOut(x + 1, y + 1, text, font, clBtnHighlight, accel);
  canvas.TextOut(x, y, text, font, clGrayText, accel);
}

void StylePainter::Glyph(TCanvas& canvas, int x, int y, const ImageData& glyph, TControlState state) {
  if (state & csEnabled) {
    canvas.Draw(x, y, glyph);
    return;
  }
  // Disabled: the darker half of the glyph's pixels as a shadow line with a highlight below it.
  const auto dark = [&](int gx, int gy) {
    if (glyph.TransparentAt(gx, gy)) return false;
    // The glyph's palette may hold colour roles, which need resolving before their brightness can
    // be measured.
    const std::uint32_t c = canvas.Colors().Resolve(glyph.ColorAt(gx, gy));
    // The channel sum must be below 480: grey 0x808080 gives 384 and is dark, silver 0xC0C0C0
    // gives 576 and is left out.
    return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 0xA0;
  };
  // The highlight pass finishes first, so the shadow wins wherever both land on one pixel.
  for (int pass = 0; pass < 2; ++pass) {
    for (int gy = 0; gy < glyph.height; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) {
        if (!dark(gx, gy)) continue;
        if (pass == 0) canvas.SetPixel(x + gx + 1, y + gy + 1, clBtnHighlight);
        if (pass == 1) canvas.SetPixel(x + gx, y + gy, clBtnShadow);
      }
    }
  }
}

}  // namespace tk
