#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace e2e {

// A window dump as `xwd` writes it, reduced to 0x00RRGGBB pixels, top row first.
struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  int channelBits[3] = {8, 8, 8};  // red, green, blue as the screen holds them
  std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a true- or direct-colour ZPixmap dump of 16, 24 or 32 bits a pixel; throws std::runtime_error on
// anything else.
XwdImage ParseXwd(std::string_view bytes);

}  // namespace e2e
