/*
 * Draws into small framebuffers and compares the pixels with values the tests work out themselves.
 * A shared background colour that the drawing never produces shows which pixels were left alone.
 * Fills, stretched pictures and focus frames are checked over the whole buffer, plain image
 * drawing at chosen pixels. Two ideas run through the tests: drawing coordinates are shifted by
 * the origin, and the clip stays fixed on the framebuffer even when the origin moves.
 */
#include "toolkit/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <set>

namespace tk {
namespace {

constexpr std::uint32_t kBg = 0x123456;

// The indices run row by row and each pixel has a colour of its own, so a drawn colour tells which
// source pixel it came from: column sx of row sy is entry sy * 2 + sx.
ImageData Checker2x2() {
  ImageData image;
  image.width = 2;
  image.height = 2;
  image.bitsPerPixel = 4;
  image.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  image.indices = {0, 1, 2, 3};
  return image;
}

TEST(Canvas, FillIsClippedToClipRectAndFramebuffer) {
  struct Case {
    TRect clip;
    TPoint origin;
    TRect fill;
    TRect expected;  // in framebuffer coordinates
  };
  // In the sixth case the origin moves the fill 0..3 to 4..7, and the clip that starts at 5 leaves
  // 5..7. The last one has a clip larger than the framebuffer, whose own edges then do the
  // cutting.
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0}, {2, 2, 5, 5}, {2, 2, 5, 5}},
      {{0, 0, 10, 10}, {0, 0}, {-5, -5, 3, 3}, {0, 0, 3, 3}},
      {{0, 0, 10, 10}, {0, 0}, {8, 8, 20, 20}, {8, 8, 10, 10}},
      {{3, 3, 6, 6}, {0, 0}, {0, 0, 10, 10}, {3, 3, 6, 6}},
      {{0, 0, 10, 10}, {4, 2}, {0, 0, 2, 2}, {4, 2, 6, 4}},
      {{5, 0, 10, 10}, {4, 0}, {0, 0, 3, 1}, {5, 0, 7, 1}},
      {{-4, -4, 40, 40}, {0, 0}, {0, 0, 30, 30}, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    Framebuffer fb(10, 10, kBg);
    TCanvas canvas(fb);
    // Set while the origin is still 0,0, so the clip is in framebuffer coordinates. After
    // SetOrigin({4, 0}) a left edge of 5 would mean 9.
    canvas.SetClipRect(c.clip);
    canvas.SetOrigin(c.origin);
    canvas.FillRect(c.fill, clWhite);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const std::uint32_t want = c.expected.Contains({x, y}) ? 0xFFFFFF : kBg;
        // A fatal check, so the first wrong pixel ends the test instead of reporting up to a
        // hundred.
        ASSERT_EQ(fb.Pixel(x, y), want) << "pixel " << x << "," << y << " for fill " << c.fill.left << ","
                                        << c.fill.top << " clip " << c.clip.left << "," << c.clip.top;
      }
    }
  }
}

TEST(Canvas, TheClipIsInDrawingCoordinatesAndAGuardRestoresOriginAndClip) {
  Framebuffer fb(10, 10, kBg);
  TCanvas canvas(fb);
  canvas.SetOrigin({4, 2});
  // With the origin at 4,2 this is the area 4,2 to 7,5 of the framebuffer.
  canvas.SetClipRect({0, 0, 3, 3});
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 3, 3}));
  {
    // Restores the origin and the clip when the block ends, which the checks after it rely on.
    CanvasStateGuard saved(canvas);
    canvas.SetOrigin({5, 3});
    EXPECT_EQ(canvas.ClipRect(), (TRect{-1, -1, 2, 2})) << "the clip stays where it is on the framebuffer";
    canvas.IntersectClipRect({1, 1, 9, 9});
    EXPECT_EQ(canvas.ClipRect(), (TRect{1, 1, 2, 2}));
    // The fill is far larger than the clip, so just the pixel at 1,1 is painted, which the origin
    // 5,3 puts at 6,4.
    canvas.FillRect({0, 0, 9, 9}, clWhite);
  }
  EXPECT_EQ(canvas.Origin(), (TPoint{4, 2}));
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 3, 3}));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(fb.Pixel(x, y), x == 6 && y == 4 ? 0xFFFFFFu : kBg) << x << "," << y;
  }
}

TEST(Canvas, StretchDrawEnlargesNearestNeighbour) {
  Framebuffer fb(8, 6, kBg);
  TCanvas canvas(fb);
  canvas.StretchDraw({1, 1, 7, 5}, Checker2x2());  // 3x and 2x
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint32_t want = kBg;
      if (x >= 1 && x < 7 && y >= 1 && y < 5) {
        // Integer division gives runs of equal pixels: x = 1 to 3 take source column 0 and x = 4
        // to 6 take column 1.
        const int sx = (x - 1) / 3;
        const int sy = (y - 1) / 2;
        want = Checker2x2().palette[sy * 2 + sx];
      }
      ASSERT_EQ(fb.Pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(Canvas, StretchDrawCoversExactlyItsRectWithPaletteColoursOnly) {
  // A 64 x 64 four-colour picture at every odd size from 9 to 149, as a growing image shows it.
  ImageData image;
  image.width = image.height = 64;
  image.bitsPerPixel = 4;
  image.palette = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
  for (int i = 0; i < 64 * 64; ++i)
    image.indices.push_back(static_cast<std::uint8_t>((i * 7 + i / 64) % 4));
  const std::set<std::uint32_t> palette(image.palette.begin(), image.palette.end());
  for (int size = 9; size <= 149; size += 2) {
    // The background is one step away from the palette's 0xC0C0C0, so a stray pixel of that colour
    // is still noticed.
    Framebuffer fb(153, 153, 0xC0C0C1);
    TCanvas canvas(fb);
    // Both numbers are odd, so the picture is centred exactly: size 9 starts at 72 and size 149 at
    // 2.
    const int at = (153 - size) / 2;
    canvas.StretchDraw(TRect::FromSize(at, at, size, size), image);
    for (int y = 0; y < 153; ++y) {
      for (int x = 0; x < 153; ++x) {
        const bool inside = x >= at && x < at + size && y >= at && y < at + size;
        const std::uint32_t pixel = fb.Pixel(x, y);
        if (inside) {
          ASSERT_TRUE(palette.count(pixel)) << "size " << size << " pixel " << x << "," << y;
        } else {
          ASSERT_EQ(pixel, 0xC0C0C1u) << "size " << size << " drew outside at " << x << "," << y;
        }
      }
    }
    // The corners take the picture's corners.
    EXPECT_EQ(fb.Pixel(at, at), image.ColorAt(0, 0));
    EXPECT_EQ(fb.Pixel(at + size - 1, at + size - 1), image.ColorAt(63, 63)) << size;
  }
}

TEST(Canvas, DrawLeavesMaskedPixelsAlone) {
  ImageData image = Checker2x2();
  // A 1 keeps the background and a 0 draws. The first pixel is black with mask 0 and must be
  // drawn, so colour alone makes nothing transparent.
  image.mask = {0, 1, 1, 0};
  Framebuffer fb(4, 4, kBg);
  TCanvas canvas(fb);
  canvas.SetOrigin({1, 1});
  canvas.Draw(0, 0, image);
  EXPECT_EQ(fb.Pixel(1, 1), 0x000000u);
  EXPECT_EQ(fb.Pixel(2, 1), kBg);
  EXPECT_EQ(fb.Pixel(1, 2), kBg);
  EXPECT_EQ(fb.Pixel(2, 2), 0x0000FFu);
  EXPECT_EQ(fb.Pixel(0, 0), kBg);
}

TEST(Canvas, DrawOfRgbImageIsClipped) {
  ImageData image;
  image.width = 3;
  image.height = 1;
  image.bitsPerPixel = 24;
  image.rgb = {0x010203, 0x040506, 0x070809};
  Framebuffer fb(3, 1, kBg);
  TCanvas canvas(fb);
  // Leaves just the middle column. It must show the image's second pixel, so clipping on the left
  // may not shift the source.
  canvas.SetClipRect({1, 0, 2, 1});
  canvas.Draw(0, 0, image);
  EXPECT_EQ(fb.Pixel(0, 0), kBg);
  EXPECT_EQ(fb.Pixel(1, 0), 0x040506u);
  EXPECT_EQ(fb.Pixel(2, 0), kBg);
}

TEST(Canvas, FocusRectInvertsEveryOtherPixelOfTheFrame) {
  Framebuffer fb(9, 7, 0xC0C0C0);
  TCanvas canvas(fb);
  canvas.DrawFocusRect({1, 1, 8, 6});
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      // The right and bottom edges are exclusive, so the frame runs along x = 1 and 7 and y = 1
      // and 5.
      const bool onFrame = (x == 1 || x == 7 || y == 1 || y == 5) && x >= 1 && x <= 7 && y >= 1 && y <= 5;
      const bool dot = onFrame && (x - 1 + y - 1) % 2 == 0;
      // Inverting turns 0xC0 into 0x3F in each channel; the dots start at the top left corner and
      // alternate from there.
      ASSERT_EQ(fb.Pixel(x, y), dot ? 0x3F3F3Fu : 0xC0C0C0u) << x << "," << y;
    }
  }
  // Drawn twice it vanishes, as a focus change that repaints only the frame expects.
  canvas.DrawFocusRect({1, 1, 8, 6});
  for (std::uint32_t p : fb.Pixels())
    ASSERT_EQ(p, 0xC0C0C0u);
}

}  // namespace
}  // namespace tk
