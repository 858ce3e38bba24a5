/*
 * Draws rectangles, images, text and focus frames into a framebuffer. Callers give coordinates
 * relative to origin_, while clip_ is kept in framebuffer coordinates, so each drawing routine
 * adds the origin before it clips. TColor values and image palette entries pass through
 * palette_.Resolve, whereas an image's direct RGB pixels are copied as they are. Clipping to the
 * framebuffer's bounds is what keeps the direct row writes inside it.
 */
#include "toolkit/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/AccessKey.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/FontFace.h"

namespace tk {

TCanvas::TCanvas(Framebuffer& target, const Palette& palette)
    : target_(target), palette_(palette), clip_(target.Bounds()) {}

void TCanvas::SetClipRect(TRect clip) {
  // Replaces the old clip, so it may grow again, but not past the framebuffer.
  clip_ = clip.Offset(origin_.x, origin_.y).Intersect(target_.Bounds());
}

void TCanvas::IntersectClipRect(TRect rect) {
  // Can only shrink the clip, so the framebuffer limit still holds.
  clip_ = clip_.Intersect(rect.Offset(origin_.x, origin_.y));
}

void TCanvas::FillRect(TRect rect, TColor color) {
  const TRect area = rect.Offset(origin_.x, origin_.y).Intersect(clip_);
  if (area.IsEmpty()) return;
  const std::uint32_t rgb = palette_.Resolve(color);
  for (int y = area.top; y < area.bottom; ++y)
    std::fill(target_.Row(y) + area.left, target_.Row(y) + area.right, rgb);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  const TPoint p{x + origin_.x, y + origin_.y};
  if (clip_.Contains(p)) target_.SetPixel(p.x, p.y, palette_.Resolve(color));
}

// x2 is exclusive: from 2 to 5 paints pixels 2, 3 and 4.
void TCanvas::HLine(int x1, int x2, int y, TColor color) {
  FillRect({x1, y, x2, y + 1}, color);
}

void TCanvas::VLine(int x, int y1, int y2, TColor color) {
  FillRect({x, y1, x + 1, y2}, color);
}

void TCanvas::StretchDraw(TRect dest, const ImageData& image) {
  // An empty destination must stop here, as its width and height are divisors below.
  if (image.IsEmpty() || dest.IsEmpty()) return;
  const TRect target = dest.Offset(origin_.x, origin_.y);
  const TRect area = target.Intersect(clip_);
  if (area.IsEmpty()) return;
  // Target pixel i of a span of n takes source pixel floor(i * size / n): one source pixel each.
  std::vector<int> columns(static_cast<std::size_t>(area.Width()));
  // Offsets count from the unclipped target, so a partial repaint picks the same source pixels as
  // a full one. Scaling 4 pixels to 8, target pixel 5 takes 5 * 4 / 8 = 2.
  for (int x = area.left; x < area.right; ++x) {
    columns[x - area.left] =
        static_cast<int>(static_cast<std::int64_t>(x - target.left) * image.width / target.Width());
  }
  // A palette's roles are resolved once, not for every pixel.
  std::array<std::uint32_t, 256> colors{};
  const std::size_t entries = std::min(image.palette.size(), colors.size());
  for (std::size_t i = 0; i < entries; ++i)
    colors[i] = palette_.Resolve(image.palette[i]);
  for (int y = area.top; y < area.bottom; ++y) {
    const int sy =
        static_cast<int>(static_cast<std::int64_t>(y - target.top) * image.height / target.Height());
    std::uint32_t* row = target_.Row(y);
    for (int x = area.left; x < area.right; ++x) {
      const int sx = columns[x - area.left];
      if (image.TransparentAt(sx, sy)) continue;
      const int i = sy * image.width + sx;
      row[x] = image.IsPalettised() ? colors[image.indices[i]] : image.rgb[i];
    }
  }
}

void TCanvas::Draw(int x, int y, const ImageData& image) {
  StretchDraw(TRect::FromSize(x, y, image.width, image.height), image);
}

// y is the top of the line, not the baseline. With accel, the markers are removed and the marked
// characters underlined.
void TCanvas::TextOut(int x, int y, std::string_view text, const TFont& font, TColor color, bool accel) {
  const FontFace& face = font.Face();
  const AccessKeyText shown = accel ? ParseAccessKeys(text) : AccessKeyText{std::string(text), {}};
  const std::uint32_t rgb = palette_.Resolve(color);
  const int baseline = y + face.Ascent();
  // Just below the baseline, but held within the line: an ascent of 11 in a line of 12 gives row
  // 11, not 12.
  const int underlineY = y + std::min(face.Ascent() + 1, face.LineHeight() - 1);
  int pen = x;
  auto underlined = shown.marked.begin();
  for (std::size_t pos = 0; pos < shown.shown.size();) {
    // NextCodePoint moves pos on, so the start is saved to compare with the marked byte offsets.
    // Those must be ascending, since they are walked only once.
    const std::size_t start = pos;
    const GlyphBitmap& glyph = face.Glyph(NextCodePoint(shown.shown, pos));
    for (int row = 0; row < glyph.rows; ++row) {
      const int py = baseline - glyph.top + row;
      for (int col = 0; col < glyph.width; ++col) {
        if (!glyph.Ink(col, row)) continue;
        const TPoint p{pen + glyph.left + col + origin_.x, py + origin_.y};
        if (clip_.Contains(p)) target_.SetPixel(p.x, p.y, rgb);
      }
    }
    if (underlined != shown.marked.end() && *underlined == start) {
      // HLine adds the origin itself, so pen is passed without it, unlike the pixels above.
      HLine(pen, pen + glyph.advance, underlineY, color);
      ++underlined;
    }
    pen += glyph.advance;
  }
  if (font.Style() & fsUnderline) HLine(x, pen, underlineY, color);
  // Three tenths of the ascent above the baseline: 3 rows for an ascent of 10.
  if (font.Style() & fsStrikeOut) HLine(x, pen, baseline - face.Ascent() * 3 / 10, color);
}

TSize TCanvas::TextExtent(std::string_view text, const TFont& font, bool accel) const {
  // The parsed string is a temporary that lives until this expression ends; keeping the view in a
  // local would leave it dangling.
  return font.TextExtent(accel ? std::string_view(ParseAccessKeys(text).shown) : text);
}

// Inverts pixels, so drawing the same frame twice under the same clip restores what was there.
void TCanvas::DrawFocusRect(TRect rect) {
  if (rect.IsEmpty()) return;
  const TRect r = rect.Offset(origin_.x, origin_.y);
  // The dots run from the top-left corner, every other pixel along the whole frame.
  const auto invert = [&](int x, int y) {
    // The dot pattern counts from the frame's corner, not the clip's, so separately painted parts
    // line up.
    if (((x - r.left) + (y - r.top)) % 2 != 0 || !clip_.Contains({x, y})) return;
    target_.SetPixel(x, y, target_.Pixel(x, y) ^ 0xFFFFFF);
  };
  for (int x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    // A frame one pixel high has the same top and bottom row; inverting it twice would erase the
    // dots. The sides below skip the corners for the same reason.
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
}

}  // namespace tk
