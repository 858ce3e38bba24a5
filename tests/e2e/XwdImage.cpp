/*
 * Decodes an xwd dump into pixels of 8 bits a channel. ParseXwd checks the header, then builds one
 * Channel per colour, whose lookup table is filled once, and then puts each pixel together from
 * its bytes and sends it through the three tables. The dump holds the header, the colour map
 * entries and the pixel rows in that order, so the start of the pixels follows from the sizes of
 * the first two.
 */
#include "XwdImage.h"

#include <bit>
#include <stdexcept>
#include <string>

namespace e2e {
namespace {

// The header's fields, each a 32-bit big-endian number, in the order the format lays them out.
enum Field {
  kHeaderSize,
  kFileVersion,
  kPixmapFormat,
  kPixmapDepth,
  kPixmapWidth,
  kPixmapHeight,
  kXOffset,
  kByteOrder,
  kBitmapUnit,
  kBitmapBitOrder,
  kBitmapPad,
  kBitsPerPixel,
  kBytesPerLine,
  kVisualClass,
  kRedMask,
  kGreenMask,
  kBlueMask,
  kBitsPerRgb,
  kColormapEntries,
  kColorCount,
  // Set by hand, since the header goes on after the last field named above: 25 fields of 4 bytes
  // make the 100 bytes that ParseXwd asks for.
  kFieldCount = 25,
};
constexpr std::size_t kColorSize = 12;  // pixel (4 bytes), red, green, blue (2 each), flags, padding
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to an unsigned byte keeps values from 0x80 up from being sign-extended over the bytes
  // already shifted in.
  for (std::size_t i = 0; i < 4; ++i)
    v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

std::uint32_t BigEndian16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) << 8 |
                                    static_cast<std::uint8_t>(bytes[at + 1]));
}

// How one channel's bits in a pixel become its 8-bit intensity. TrueColor scales the bits; DirectColor
// looks them up in the window's colour map, which a program fills with a ramp.
class Channel {
 public:
  // `at` is where this channel's intensity sits in a colour map entry.
  Channel(std::uint32_t mask, bool direct, std::string_view colors, std::size_t count, std::size_t at)
      : mask_(mask) {
    // Has to come before the shift: countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0) throw std::runtime_error("xwd: a colour mask is empty");
    shift_ = std::countr_zero(mask);
    // The mask 0xF800 gives shift 11 and max 31, so channel bits of 16 become 16 * 255 / 31 = 131.
    const std::uint32_t max = mask >> shift_;
    if (max >= kLevels) throw std::runtime_error("xwd: a colour channel wider than 10 bits");
    for (std::uint32_t v = 0; v <= max; ++v)
      table_[v] = v * 255 / max;
    if (!direct) return;
    // Map entries replace the linear values set above; an index without an entry keeps its linear
    // value. Entries hold 16-bit intensities, of which the high byte is kept.
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t index = (BigEndian(colors, i * kColorSize) & mask_) >> shift_;
      if (index < kLevels) table_[index] = BigEndian16(colors, i * kColorSize + at) >> 8;
    }
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    return table_[((pixel & mask_) >> shift_) % kLevels];
  }

 private:
  static constexpr std::uint32_t kLevels = 1024;  // up to 10 bits a channel, as on 30-bit screens
  std::uint32_t mask_;
  int shift_ = 0;
  std::uint32_t table_[kLevels] = {};
};

}  // namespace

XwdImage ParseXwd(std::string_view bytes) {
  if (bytes.size() < kFieldCount * 4) throw std::runtime_error("xwd: too short for a header");
  // An enumerator's value is its position in the header, so kPixmapWidth, which is 4, is read from
  // byte 16.
  auto field = [&](Field f) { return BigEndian(bytes, static_cast<std::size_t>(f) * 4); };
  if (field(kFileVersion) != 7) throw std::runtime_error("xwd: not a version 7 dump");
  const bool direct = field(kVisualClass) == kDirectColor;
  if (field(kPixmapFormat) != kZPixmap || (field(kVisualClass) != kTrueColor && !direct)) {
    throw std::runtime_error("xwd: not a true-colour or direct-colour ZPixmap");
  }
  const std::uint32_t bpp = field(kBitsPerPixel);
  if (bpp != 16 && bpp != 24 && bpp != 32)
    throw std::runtime_error("xwd: " + std::to_string(bpp) + " bits a pixel");
  XwdImage image;
  image.width = static_cast<int>(field(kPixmapWidth));
  image.height = static_cast<int>(field(kPixmapHeight));
  const std::size_t stride = field(kBytesPerLine);
  const std::size_t bytesPerPixel = bpp / 8;
  // Rows may be padded at the end, so a stride longer than the pixels is accepted.
  if (stride < image.width * bytesPerPixel) throw std::runtime_error("xwd: lines shorter than the width");
  const std::size_t colorCount = field(kColorCount);
  // The map entries have to be skipped for TrueColor too, although only DirectColor looks at them.
  const std::size_t start = field(kHeaderSize) + colorCount * kColorSize;
  if (bytes.size() < start + stride * image.height) throw std::runtime_error("xwd: the pixels are cut short");
  const std::string_view colors = bytes.substr(field(kHeaderSize), colorCount * kColorSize);
  if (direct && (field(kRedMask) != 0xFF0000u || field(kGreenMask) != 0xFF00u || field(kBlueMask) != 0xFFu)) {
    throw std::runtime_error("xwd: a direct-colour layout other than 8 bits a channel");
  }
  const Channel red(field(kRedMask), direct, colors, colorCount, 4);
  const Channel green(field(kGreenMask), direct, colors, colorCount, 6);
  const Channel blue(field(kBlueMask), direct, colors, colorCount, 8);
  // Masks of 0xF800, 0x07E0 and 0x001F give 5, 6 and 5 bits, by which Difference rounds the
  // expected pixels.
  image.channelBits[0] = std::popcount(field(kRedMask));
  image.channelBits[1] = std::popcount(field(kGreenMask));
  image.channelBits[2] = std::popcount(field(kBlueMask));
  const bool msbFirst = field(kByteOrder) != 0;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = start + y * stride + x * bytesPerPixel;
      std::uint32_t raw = 0;
      for (std::size_t i = 0; i < bytesPerPixel; ++i) {
        const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
        // The bytes 34 12 give 0x1234 with the least significant byte first and 0x3412 with the
        // most significant first.
        raw |= msbFirst ? byte << (8 * (bytesPerPixel - 1 - i)) : byte << (8 * i);
      }
      image.pixels.push_back(red(raw) << 16 | green(raw) << 8 | blue(raw));
    }
  }
  return image;
}

}  // namespace e2e
