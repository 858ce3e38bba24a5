/*
 * Maps text to glyphs of a baked strike. NextCodePoint decodes one character and moves the
 * position on, Glyph looks it up, and TextWidth sums the advances.
 */
#include "toolkit/graphics/FontFace.h"

#include <algorithm>

namespace tk {

// Both faces are built on the first call and live until the program ends, so callers may keep the
// reference.
const FontFace& FontFace::Get(bool bold) {
  static const FontFace regular(baked::kRegular);
  static const FontFace emboldened(baked::kBold);
  return bold ? emboldened : regular;
}

const GlyphBitmap& FontFace::Glyph(char32_t ch) const {
  const auto codes = strike_.codes;
  const auto it = std::lower_bound(codes.begin(), codes.end(), ch);
  if (it == codes.end() || *it != ch) return strike_.glyphs.front();
  // Slot 0 holds the placeholder, so the glyph for codes[k] is glyphs[k + 1]. The binary search
  // needs the codes in ascending order.
  return strike_.glyphs[static_cast<std::size_t>(it - codes.begin()) + 1];
}

int FontFace::TextWidth(std::string_view utf8) const {
  int width = 0;
  for (std::size_t pos = 0; pos < utf8.size();)
    width += Glyph(NextCodePoint(utf8, pos)).advance;
  return width;
}

// Requires pos < text.size(). Bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  }
  // A stray or cut-off lead byte consumes one byte, so callers' loops still end.
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return lead;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return lead;
    }
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  pos += length;
  return cp;
}

}  // namespace tk
