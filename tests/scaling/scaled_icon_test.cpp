/*
 * Checks that an icon with a palette and a mask becomes an ARGB image in which each source pixel
 * fills a square block.
 */
#include <gtest/gtest.h>

#include "toolkit/backends/ScaledIcon.h"

namespace {

using namespace tk;

TEST(ScaledIcon, EachPixelBecomesABlockOpaqueOrTransparent) {
  ImageData icon;
  icon.width = 2;
  icon.height = 2;
  icon.bitsPerPixel = 4;
  // The palette carries no alpha. An opaque pixel gets 0xFF on top, so entry 1 becomes 0xFFFF0000,
  // while a masked pixel becomes 0 whatever its colour.
  icon.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  icon.indices = {1, 2, 3, 0};
  icon.mask = {0, 0, 0, 1};  // bottom right transparent
  for (int factor : {1, 2, 3}) {
    const ArgbImage image = ScaledIcon(icon, factor);
    ASSERT_EQ(image.width, 2 * factor);
    ASSERT_EQ(image.height, 2 * factor);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(4 * factor * factor));
    const std::uint32_t expected[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0}};
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        EXPECT_EQ(image.pixels[y * image.width + x], expected[y / factor][x / factor])
            << "factor " << factor << " at " << x << "," << y;
  }
  // An icon without pixels gives an empty image instead of failing.
  EXPECT_TRUE(ScaledIcon(ImageData{}, 2).pixels.empty());
}

}  // namespace
