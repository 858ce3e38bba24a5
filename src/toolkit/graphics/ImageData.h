#pragma once

#include <cstdint>
#include <vector>

namespace tk {

// A decoded picture, top row first. Palettised images (1, 4 and 8 bits a pixel) keep their palette
// indices so that drawing can never produce a colour outside the palette; 24-bit images keep RGB.
struct ImageData {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB or a colour role, empty for 24-bit images
  std::vector<std::uint8_t> indices;   // width * height, when palettised
  std::vector<std::uint32_t> rgb;      // width * height, when 24-bit
  std::vector<std::uint8_t> mask;      // width * height for icons: 1 = transparent; empty when opaque

  bool IsPalettised() const { return !palette.empty(); }
  bool IsEmpty() const { return width == 0 || height == 0; }
  std::uint32_t ColorAt(int x, int y) const {
    const int i = y * width + x;
    return IsPalettised() ? palette[indices[i]] : rgb[i];
  }
  bool TransparentAt(int x, int y) const { return !mask.empty() && mask[y * width + x] != 0; }
  friend bool operator==(const ImageData&, const ImageData&) = default;
};

}  // namespace tk
