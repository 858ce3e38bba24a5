/*
 * Checks the enlargement of pixels by whole factors and the arithmetic between screen pixels and
 * toolkit units. The Enlarge tests read from a source without two equal pixels and write to a
 * target filled with a marker, so both a misplaced read and a stray write show. The ScaleMap tests
 * fix the direction of rounding for each kind of value, negative ones included.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/backends/Enlarge.h"
#include "toolkit/backends/ScaleMap.h"

namespace {

using namespace tk;

// Every pixel different, so that a pixel taken from the wrong place shows.
Framebuffer Numbered(int width, int height) {
  // The row goes into the upper bits and the column plus one into the lower 16, so (2, 1) becomes
  // 0x010003 and no pixel is 0. The values stay distinct for widths below 65536.
  Framebuffer fb(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      fb.SetPixel(x, y, static_cast<std::uint32_t>(0x010000 * y + x + 1));
  return fb;
}

// Must differ from every source pixel; the largest that Numbered makes here is 0x08000D, at the
// corner of 13 by 9.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

TEST(Enlarge, EachPixelOfTheRectangleBecomesABlockAndNothingElseIsWritten) {
  const Framebuffer source = Numbered(13, 9);
  // The whole source, an inner part, the last pixel alone, one full row and one full column.
  const TRect rects[] = {{0, 0, 13, 9}, {2, 3, 7, 8}, {12, 8, 13, 9}, {0, 4, 13, 5}, {5, 0, 6, 9}};
  for (int factor = 1; factor <= 4; ++factor) {
    for (const TRect& rect : rects) {
      Framebuffer target(13 * factor, 9 * factor, kUntouched);
      Enlarge(source, rect, factor, target);
      for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x) {
          // Integer division leads back to the source: at factor 3, target columns 6 to 8 all
          // belong to source column 2.
          const bool inside = rect.Contains({x / factor, y / factor});
          const std::uint32_t expected = inside ? source.Pixel(x / factor, y / factor) : kUntouched;
          ASSERT_EQ(target.Pixel(x, y), expected)
              << "factor " << factor << ", rect " << rect.left << "," << rect.top << "-" << rect.right << ","
              << rect.bottom << ", at " << x << "," << y;
        }
    }
  }
}

TEST(Enlarge, ARectanglePastTheSourceIsClippedToIt) {
  const Framebuffer source = Numbered(4, 3);
  Framebuffer target(8, 6, kUntouched);
  // Clipping leaves 0,0-4,2, so at factor 2 the target rows 0 to 3 are written and rows 4 and 5
  // keep the marker.
  Enlarge(source, {-5, -5, 50, 2}, 2, target);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(target.Pixel(x, y), y < 4 ? source.Pixel(x / 2, y / 2) : kUntouched) << x << "," << y;
  Enlarge(source, {10, 10, 20, 20}, 2, target);  // wholly outside: nothing happens
  EXPECT_EQ(target.Pixel(0, 5), kUntouched);
}

TEST(Enlarge, ARowStrideWiderThanTheImageLeavesTheGapAlone) {
  // As in a shared-memory image whose rows are padded.
  const Framebuffer source = Numbered(3, 2);
  // Counted in pixels, not bytes: each row holds 9 image pixels and a gap of 2.
  constexpr int kStride = 11;
  std::vector<std::uint32_t> buffer(kStride * 6, kUntouched);
  Enlarge(source, source.Bounds(), 3, buffer.data(), kStride);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < kStride; ++x)
      EXPECT_EQ(buffer[y * kStride + x], x < 9 ? source.Pixel(x / 3, y / 3) : kUntouched) << x << "," << y;
}

TEST(ScaleMap, SizesAndPlacesGoUpInputGoesDownFlooredAndAreasOutward) {
  const ScaleMap two(2), three(3);
  EXPECT_EQ(two.Up(TSize{169, 345}), (TSize{338, 690}));
  EXPECT_EQ(three.Up(TPoint{-4, 7}), (TPoint{-12, 21}));
  EXPECT_EQ(two.Up(TRect{1, 2, 3, 4}), (TRect{2, 4, 6, 8}));
  // Points are floored, not cut toward zero: at factor 2, -1 goes to -1 and -3 to -2. Cutting
  // would send both -1 and 1 to 0 and make that block wider than the others.
  const struct {
    TPoint screen;
    TPoint toolkit;
  } points[] = {
      {{0, 0}, {0, 0}}, {{1, 1}, {0, 0}}, {{2, 3}, {1, 1}}, {{-1, -2}, {-1, -1}}, {{-3, 5}, {-2, 2}}};
  for (const auto& p : points)
    EXPECT_EQ(two.Down(p.screen), p.toolkit) << p.screen.x << "," << p.screen.y;
  // Left and top round down, right and bottom round up, so no touched block is lost: 81 gives 40
  // and 25 gives 12, while 90 and 28 divide exactly.
  EXPECT_EQ(two.DownOutward(TRect{81, 25, 90, 28}), (TRect{40, 12, 45, 14}));
  EXPECT_EQ(two.DownOutward(TRect{80, 24, 90, 28}), (TRect{40, 12, 45, 14})) << "aligned: no growth";
  EXPECT_EQ(three.DownOutward(TRect{-1, 1, 1, 2}), (TRect{-1, 0, 1, 1}));
  EXPECT_EQ(two.Down(FrameExtents{3, 22, 3, 3}), (FrameExtents{2, 11, 2, 2})) << "frames round up";
  EXPECT_EQ(ScaleMap(1).DownOutward(TRect{5, 6, 7, 8}), (TRect{5, 6, 7, 8}));
}

TEST(ScaleMap, CentringCountsTheFrameAndKeepsTheWindowOnTheScreen) {
  // The frame is part of the outer size: (1920 - 338 - 6) / 2 = 788, and (1080 - 690 - 25) / 2 =
  // 182.5, which becomes 182.
  EXPECT_EQ(CentredOuterPosition({1920, 1080}, {338, 690}, {3, 22, 3, 3}), (TPoint{788, 182}));
  EXPECT_EQ(CentredOuterPosition({1025, 769}, {100, 100}, {0, 0, 0, 0}), (TPoint{462, 334}))
      << "halves round toward the top left";
  // The window is larger than the screen, so the centred position would be negative; it is held at
  // 0 to keep the top left corner in view.
  EXPECT_EQ(CentredOuterPosition({300, 200}, {338, 690}, {3, 22, 3, 3}), (TPoint{0, 0}));
}

}  // namespace
