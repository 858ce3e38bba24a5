#pragma once

#include "toolkit/backends/Backend.h"
#include "toolkit/graphics/Geometry.h"

namespace tk {

// Converts between the toolkit's 96-DPI pixels and a window's screen pixels at a whole-number
// factor: sizes and positions go up, input goes down. Division floors, so that a point left of or
// above the window (a captured drag) stays outside it.
class ScaleMap {
 public:
  constexpr explicit ScaleMap(int factor = 1) : factor_(factor) {}

  constexpr int Factor() const { return factor_; }

  constexpr int Up(int v) const { return v * factor_; }
  constexpr TSize Up(TSize s) const { return {Up(s.width), Up(s.height)}; }
  constexpr TPoint Up(TPoint p) const { return {Up(p.x), Up(p.y)}; }
  constexpr TRect Up(const TRect& r) const { return {Up(r.left), Up(r.top), Up(r.right), Up(r.bottom)}; }

  constexpr int DownFloor(int v) const { return v >= 0 ? v / factor_ : -((-v + factor_ - 1) / factor_); }
  constexpr int DownCeil(int v) const { return -DownFloor(-v); }
  constexpr TPoint Down(TPoint p) const { return {DownFloor(p.x), DownFloor(p.y)}; }
  constexpr TSize Down(TSize s) const { return {DownFloor(s.width), DownFloor(s.height)}; }
  // Every 96-DPI pixel that the screen area touches: a partly exposed block is repainted whole.
  constexpr TRect DownOutward(const TRect& r) const {
    return {DownFloor(r.left), DownFloor(r.top), DownCeil(r.right), DownCeil(r.bottom)};
  }
  // Frame extents in 96-DPI pixels, rounded up so that the frame is never thought thinner than it is.
  constexpr FrameExtents Down(const FrameExtents& f) const {
    return {DownCeil(f.left), DownCeil(f.top), DownCeil(f.right), DownCeil(f.bottom)};
  }

 private:
  int factor_;
};

// The outer top-left that centres a window on the screen, all in one unit: the client area plus the
// frame, centred, rounding toward the top left, and never off the top or the left edge.
constexpr TPoint CentredOuterPosition(TSize screen, TSize client, const FrameExtents& frame) {
  const int outerWidth = client.width + frame.left + frame.right;
  const int outerHeight = client.height + frame.top + frame.bottom;
  const int x = (screen.width - outerWidth) / 2;
  const int y = (screen.height - outerHeight) / 2;
  return {x < 0 ? 0 : x, y < 0 ? 0 : y};
}

}  // namespace tk
