#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tk::x11 {

// How the server lays out one pixel of a TrueColor visual in an image: channel masks, bits per pixel,
// row padding and byte order. The toolkit's pixels are 0x00RRGGBB; each channel is scaled to the
// width of its mask, so 15-, 16-, 24- and 30-bit screens all show the same colours.
class PixelFormat {
 public:
  // Nothing, with the reason in `why`, for a layout that cannot be drawn into.
  static std::optional<PixelFormat> Make(int depth, int bitsPerPixel, int scanlinePad, bool msbFirst,
                                         std::uint32_t redMask, std::uint32_t greenMask,
                                         std::uint32_t blueMask, std::string& why);

  int Depth() const { return depth_; }
  int BytesPerPixel() const { return bitsPerPixel_ / 8; }
  // Bytes of one image row of `width` pixels, padded as the server expects.
  int Stride(int width) const;
  // Writes `count` pixels of the toolkit's into `out` in the server's layout.
  void ConvertRow(const std::uint32_t* pixels, int count, std::uint8_t* out) const;
  std::uint32_t Encode(std::uint32_t rgb) const;
  // The toolkit's own layout: 32-bit 0x00RRGGBB in this machine's byte order.
  bool IsToolkits() const { return identity_; }

 private:
  struct Channel {
    int shift = 0;
    int bits = 0;
  };
  int depth_ = 0;
  int bitsPerPixel_ = 0;
  int scanlinePad_ = 0;
  bool msbFirst_ = false;
  bool identity_ = false;  // 32-bit 0x00RRGGBB in this machine's byte order: rows are copied as they are
  std::array<Channel, 3> channels_{};  // red, green, blue
};

}  // namespace tk::x11
