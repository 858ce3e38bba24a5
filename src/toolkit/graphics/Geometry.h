#pragma once

#include <algorithm>

namespace tk {

// The largest coordinate and extent a control or window may have. Window systems take no more (X11's
// positions are 16-bit, and so are the coordinates of Win32's mouse messages), and a sum of two stays
// far from int's limit.
inline constexpr int kMaxCoordinate = 32767;

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Right and bottom are exclusive, as in a Windows RECT.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr TRect FromSize(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
  }
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr TRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // Negative amounts shrink. Edges may cross: a 1 x 1 rectangle inflated by -1 has width -1, which
  // IsEmpty still reports as empty.
  constexpr TRect Inflate(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  constexpr TRect Intersect(const TRect& o) const {
    TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
    // Disjoint inputs leave crossed edges, such as left 6 and right 4; returning zeros instead
    // makes empty results compare equal.
    return r.IsEmpty() ? TRect{} : r;
  }
  constexpr bool Intersects(const TRect& o) const { return !Intersect(o).IsEmpty(); }
  // The smallest rectangle holding both; an empty side is ignored.
  constexpr TRect Union(const TRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace tk
