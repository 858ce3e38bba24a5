#pragma once

#include <cstddef>
#include <string_view>

#include "toolkit/graphics/BakedFont.h"

namespace tk {

// The one text face, baked into the program: every font name and height draws its 13-pixel strike.
class FontFace {
 public:
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  static const FontFace& Get(bool bold);

  int Ascent() const { return strike_.ascent; }
  int LineHeight() const { return strike_.lineHeight; }

  // The glyph of `ch`, or the font's placeholder when the font has none.
  const GlyphBitmap& Glyph(char32_t ch) const;
  int TextWidth(std::string_view utf8) const;

 private:
  explicit FontFace(const baked::Strike& strike) : strike_(strike) {}

  const baked::Strike& strike_;
};

// Decodes one code point from UTF-8 at `pos` and advances it; a malformed byte stands for itself
// (as Windows-1252 text would).
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace tk
