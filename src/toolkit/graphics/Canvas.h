#pragma once

#include <string_view>

#include "toolkit/graphics/Color.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/Geometry.h"
#include "toolkit/graphics/ImageData.h"
#include "toolkit/graphics/Palette.h"

namespace tk {

class TFont;

// Draws into a framebuffer. Coordinates, the clip rectangle's included, are relative to the origin;
// everything is clipped to the clip rectangle. Colours may be system colour roles, resolved through the
// canvas's palette; so may the palette entries of an image.
class TCanvas {
 public:
  explicit TCanvas(Framebuffer& target, const Palette& palette = Palette::Classic());

  Framebuffer& Target() { return target_; }
  const Palette& Colors() const { return palette_; }
  // Where drawing coordinates (0, 0) lie on the framebuffer. Moving it leaves the clip where it is on
  // the framebuffer.
  TPoint Origin() const { return origin_; }
  void SetOrigin(TPoint origin) { origin_ = origin; }
  TRect ClipRect() const { return clip_.Offset(-origin_.x, -origin_.y); }
  // Narrows to the intersection with the framebuffer.
  void SetClipRect(TRect clip);
  // Narrows the clip to its intersection with `rect`.
  void IntersectClipRect(TRect rect);

  void FillRect(TRect rect, TColor color);
  void SetPixel(int x, int y, TColor color);
  void HLine(int x1, int x2, int y, TColor color);  // x2 exclusive
  void VLine(int x, int y1, int y2, TColor color);  // y2 exclusive

  // Nearest-neighbour scaling: every target pixel takes the colour of exactly one image pixel.
  void StretchDraw(TRect dest, const ImageData& image);
  // At the image's own size; transparent mask pixels are left alone.
  void Draw(int x, int y, const ImageData& image);

  // Text in `color` with `font`'s face and style, the top of the line box at y. With `accel` set, a
  // character after an ampersand is underlined and a double ampersand draws one.
  void TextOut(int x, int y, std::string_view text, const TFont& font, TColor color, bool accel = false);
  TSize TextExtent(std::string_view text, const TFont& font, bool accel = false) const;

  // The dotted rectangle of the focused control: every other pixel inverted, so that it shows on
  // whatever colours lie beneath.
  void DrawFocusRect(TRect rect);

 private:
  Framebuffer& target_;
  Palette palette_;
  TPoint origin_;
  TRect clip_;  // on the framebuffer
};

// Saves a canvas's origin and clip, and restores them when it goes out of scope.
class CanvasStateGuard {
 public:
  explicit CanvasStateGuard(TCanvas& canvas)
      : canvas_(canvas), origin_(canvas.Origin()), clip_(canvas.ClipRect()) {}
  ~CanvasStateGuard() {
    canvas_.SetOrigin(origin_);
    canvas_.SetClipRect(clip_);
  }
  CanvasStateGuard(const CanvasStateGuard&) = delete;
  CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

 private:
  TCanvas& canvas_;
  TPoint origin_;
  TRect clip_;
};

}  // namespace tk
