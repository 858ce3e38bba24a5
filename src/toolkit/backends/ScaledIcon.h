#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/graphics/ImageData.h"

namespace tk {

// An icon as window systems take it: 0xAARRGGBB, top row first, transparent pixels 0.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The icon enlarged `factor` times by nearest neighbour, each pixel opaque or wholly transparent.
ArgbImage ScaledIcon(const ImageData& icon, int factor);

}  // namespace tk
