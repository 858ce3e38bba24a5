#pragma once

#include "toolkit/graphics/Framebuffer.h"

namespace e2e {

// A picture in which every pixel differs from its neighbours in every channel, so that any shift,
// flip or swapped channel in the way to the screen shows.
inline tk::Framebuffer TestPattern(int width, int height) {
  tk::Framebuffer pixels(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto r = static_cast<std::uint32_t>(x * 7 + y) & 0xFF;
      const auto g = static_cast<std::uint32_t>(y * 5 + 3 * x) & 0xFF;
      const auto b = static_cast<std::uint32_t>(x ^ y) & 0xFF;
      pixels.SetPixel(x, y, r << 16 | g << 8 | b);
    }
  }
  return pixels;
}

}  // namespace e2e
