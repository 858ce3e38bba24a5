#pragma once

#include <cstdint>
#include <span>

namespace tk {

// One glyph at its strike: `rows` rows of Pitch() bytes, the leftmost pixel in the high bit of a byte.
struct GlyphBitmap {
  std::int8_t advance = 0;
  std::int8_t left = 0;  // from the pen position to the first column
  std::int8_t top = 0;   // from the baseline up to the first row
  std::uint8_t width = 0;
  std::uint8_t rows = 0;
  const std::uint8_t* bits = nullptr;

  int Pitch() const { return (width + 7) / 8; }
  bool Ink(int x, int y) const { return (bits[y * Pitch() + (x >> 3)] >> (7 - (x & 7))) & 1; }
};

// The text font's glyphs, generated into the build from the font file.
namespace baked {

struct Strike {
  int ascent = 0;
  int lineHeight = 0;
  // The font's placeholder for characters it lacks first, then the glyph of each of `codes`.
  std::span<const GlyphBitmap> glyphs;
  std::span<const char32_t> codes;  // ascending
};

extern const Strike kRegular;
extern const Strike kBold;

}  // namespace baked

}  // namespace tk
