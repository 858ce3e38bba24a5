/*
 * Enlarges pixels by a whole factor, one source row at a time. Enlarge clips the rectangle, has
 * EnlargeRow build the first target row of each block and copies that row for the remaining ones,
 * so the widening is done once per source row. EnlargeRow picks a loop by factor, and the
 * framebuffer overload only adds a clip to the target before it calls the pointer version.
 */
#include "toolkit/backends/Enlarge.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tk {

namespace {

// One source row into one target row; the factor a constant so that the inner loop unrolls.
template <int kFactor>
void WidenRow(const std::uint32_t* from, int count, std::uint32_t* to) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pixel = from[i];
    for (int k = 0; k < kFactor; ++k)
      to[k] = pixel;
    to += kFactor;
  }
}

// Factor 2, the common one, four source pixels at a time where the processor has SSE2.
void WidenRowByTwo(const std::uint32_t* from, int count, std::uint32_t* to) {
  int i = 0;
#if defined(__SSE2__)
  // With 10 pixels this loop takes 0 to 7 and the plain loop below finishes 8 and 9. The unaligned
  // load and store are needed because a clipped rectangle can start at any pixel.
  for (; i + 4 <= count; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    // Pixels a b c d become a a b b here and c c d d in the next store.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * i), _mm_unpacklo_epi32(four, four));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * i + 4), _mm_unpackhi_epi32(four, four));
  }
#endif
  for (; i < count; ++i)
    to[2 * i] = to[2 * i + 1] = from[i];
}

}  // namespace

void EnlargeRow(const std::uint32_t* from, int count, int factor, std::uint32_t* to) {
  switch (factor) {
    case 1:
      std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof *to);
      return;
    case 2:
      WidenRowByTwo(from, count, to);
      return;
    case 3:
      WidenRow<3>(from, count, to);
      return;
    case 4:
      WidenRow<4>(from, count, to);
      return;
    default:
      for (int i = 0; i < count; ++i)
        std::fill_n(to + static_cast<std::ptrdiff_t>(i) * factor, factor, from[i]);
  }
}

void Enlarge(const Framebuffer& source, const TRect& rect, int factor, std::uint32_t* target,
             std::ptrdiff_t stride) {
  // Clips to the source only: the caller vouches that the target has room for the enlarged
  // rectangle.
  const TRect r = rect.Intersect(source.Bounds());
  if (r.IsEmpty() || factor < 1) return;
  const std::size_t rowBytes = static_cast<std::size_t>(r.Width()) * factor * sizeof *target;
  for (int y = r.top; y < r.bottom; ++y) {
    // Source pixel (5, 2) at factor 3 with a stride of 100 starts at 2 * 3 * 100 + 5 * 3 = 615.
    std::uint32_t* first = target + static_cast<std::ptrdiff_t>(y) * factor * stride +
                           static_cast<std::ptrdiff_t>(r.left) * factor;
    EnlargeRow(source.Row(y) + r.left, r.Width(), factor, first);
    // The other rows of the block repeat the first.
    for (int k = 1; k < factor; ++k)
      std::memcpy(first + k * stride, first, rowBytes);
  }
}

void Enlarge(const Framebuffer& source, const TRect& rect, int factor, Framebuffer& target) {
  // Has to come before the divisions below, which a factor of 0 would break.
  if (factor < 1) return;
  // The division rounds down, so only blocks that fit whole are written: a target 100 wide at
  // factor 3 takes 33 source columns and leaves its last column alone.
  Enlarge(source, rect.Intersect({0, 0, target.Width() / factor, target.Height() / factor}), factor,
          target.Row(0), target.Width());
}

}  // namespace tk
