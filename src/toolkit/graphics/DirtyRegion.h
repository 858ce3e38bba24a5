#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/graphics/Geometry.h"

namespace tk {

// The part of a surface that needs painting again: a short list of rectangles that together cover
// every change. Painting takes the list and starts an empty one, so that what is invalidated while
// painting waits for the next pass.
class DirtyRegion {
 public:
  static constexpr std::size_t kMaxRects = 8;

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<TRect>& Rects() const { return rects_; }

  // Adds a rectangle; an empty one changes nothing.
  void Add(TRect rect);
  // All of `whole`, and nothing else.
  void Reset(TRect whole) { rects_.assign(1, whole); }
  // The rectangles to paint now, valid until the next call; the region is empty afterwards.
  const std::vector<TRect>& TakeForPainting();

 private:
  std::vector<TRect> rects_;
  std::vector<TRect> painting_;
};

}  // namespace tk
