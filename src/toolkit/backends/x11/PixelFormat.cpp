/*
 * Converts 0xRRGGBB pixels to the layout an X visual asks for. Make checks the layout and reduces
 * each colour mask to a shift and a width; Encode places the channels by them, and ConvertRow
 * writes the bytes in the server's order. Rows are spaced by Stride, and ConvertRow leaves the
 * padding untouched.
 */
#include "toolkit/backends/x11/PixelFormat.h"

#include <bit>
#include <cstring>

namespace tk::x11 {

std::optional<PixelFormat> PixelFormat::Make(int depth, int bitsPerPixel, int scanlinePad, bool msbFirst,
                                             std::uint32_t redMask, std::uint32_t greenMask,
                                             std::uint32_t blueMask, std::string& why) {
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
    why = "images of " + std::to_string(bitsPerPixel) + " bits per pixel are not supported";
    return std::nullopt;
  }
  if (scanlinePad % 8 != 0 || scanlinePad == 0) {
    why = "a row padding of " + std::to_string(scanlinePad) + " bits is not supported";
    return std::nullopt;
  }
  PixelFormat format;
  format.depth_ = depth;
  format.bitsPerPixel_ = bitsPerPixel;
  format.scanlinePad_ = scanlinePad;
  format.msbFirst_ = msbFirst;
  const std::array<std::uint32_t, 3> masks = {redMask, greenMask, blueMask};
  for (std::size_t i = 0; i < masks.size(); ++i) {
    const std::uint32_t mask = masks[i];
    // Mask 0xF800 gives shift 11 and 5 bits, and 0xF800 >> 11 is 31, a solid run. A zero mask
    // gives shift 32, so it must be tested before anything is shifted by it.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // A channel is one run of bits, 1 to 16 wide, inside the pixel.
    if (mask == 0 || bits > 16 || (mask >> shift) != (1u << bits) - 1 || shift + bits > bitsPerPixel) {
      why = "the colour masks do not describe a TrueColor pixel";
      return std::nullopt;
    }
    format.channels_[i] = {shift, bits};
  }
  // True when source pixels already have the server's bit layout and byte order, so that rows can
  // be copied whole.
  format.identity_ = bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF &&
                     msbFirst == (std::endian::native == std::endian::big);
  return format;
}

int PixelFormat::Stride(int width) const {
  const int padBytes = scanlinePad_ / 8;
  const int bytes = width * BytesPerPixel();
  // Rounds up to whole padding units: 3 pixels of 2 bytes with 32-bit padding take (6 + 3) / 4 * 4
  // = 8 bytes.
  return (bytes + padBytes - 1) / padBytes * padBytes;
}

std::uint32_t PixelFormat::Encode(std::uint32_t rgb) const {
  std::uint32_t pixel = 0;
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    // Channels run red, green, blue, at shifts 16, 8 and 0.
    const std::uint32_t value = (rgb >> (16 - 8 * i)) & 0xFF;
    const Channel& c = channels_[i];
    // Wider channels repeat the top bits into the bottom, so white stays all ones.
    const std::uint32_t scaled =
        c.bits >= 8 ? (value << (c.bits - 8)) | (value >> (16 - c.bits)) : value >> (8 - c.bits);
    // In 5-6-5, 0xFF8000 becomes 31 << 11 | 32 << 5 = 0xFC00. A 10-bit channel widens 0xFF to
    // 0x3FC | 3 = 0x3FF.
    pixel |= scaled << c.shift;
  }
  return pixel;
}

void PixelFormat::ConvertRow(const std::uint32_t* pixels, int count, std::uint8_t* out) const {
  if (identity_) {
    std::memcpy(out, pixels, static_cast<std::size_t>(count) * 4);
    return;
  }
  const int bytes = BytesPerPixel();
  for (int x = 0; x < count; ++x) {
    const std::uint32_t pixel = Encode(pixels[x]);
    for (int b = 0; b < bytes; ++b) {
      // b counts from the low byte, so 0xFC00 is stored as FC 00 with the high byte first,
      // otherwise as 00 FC.
      const int byte = msbFirst_ ? bytes - 1 - b : b;
      out[byte] = static_cast<std::uint8_t>(pixel >> (8 * b));
    }
    out += bytes;
  }
}

}  // namespace tk::x11
