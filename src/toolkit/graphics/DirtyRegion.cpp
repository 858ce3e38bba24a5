#include "toolkit/graphics/DirtyRegion.h"

#include <algorithm>

namespace tk {

namespace {

long long Area(const TRect& r) {
  return static_cast<long long>(r.Width()) * r.Height();
}

}  // namespace

void DirtyRegion::Add(TRect rect) {
  if (rect.IsEmpty()) return;
  // A rectangle joins every one whose union with it costs no more pixels than the two apart, so a
  // control that moves a pixel is painted once, not once for its old and once for its new place.
  for (auto d = rects_.begin(); d != rects_.end();) {
    const TRect joined = d->Union(rect);
    if (Area(joined) > Area(*d) + Area(rect)) {
      ++d;
      continue;
    }
    rect = joined;
    rects_.erase(d);
    d = rects_.begin();
  }
  if (rects_.size() < kMaxRects) {
    rects_.push_back(rect);
    return;
  }
  // Full: grow the rectangle that grows least.
  auto best = std::min_element(rects_.begin(), rects_.end(), [&](const TRect& a, const TRect& b) {
    return Area(a.Union(rect)) - Area(a) < Area(b.Union(rect)) - Area(b);
  });
  *best = best->Union(rect);
}

const std::vector<TRect>& DirtyRegion::TakeForPainting() {
  // The two lists trade places, so painting allocates nothing once they have grown.
  painting_.swap(rects_);
  rects_.clear();
  return painting_;
}

}  // namespace tk
