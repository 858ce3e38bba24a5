#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tk {

// One glyph at its strike: `ink` holds width * rows bytes, 1 where the pixel is set.
struct GlyphBitmap {
  int advance = 0;
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> ink;
};

// A FreeType face at one pixel size, rendered monochrome, its glyphs cached as they are first drawn.
class FontFace {
 public:
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // The shared face for a font name, height and boldness; opened once per process.
  static const FontFace& Get(const std::string& name, int height, bool bold);
  // Opens a face without the cache. "MS Sans Serif" is looked for in `fontDir`; when it is not there,
  // or for any other name, fontconfig picks the face.
  static std::unique_ptr<FontFace> Open(const std::string& name, int height, bool bold,
                                        const std::string& fontDir);

  int Ascent() const { return ascent_; }
  int LineHeight() const { return lineHeight_; }
  // Whether this is a substitute found through fontconfig.
  bool IsFallback() const { return fallback_; }
  const std::string& Path() const { return path_; }

  const GlyphBitmap& Glyph(char32_t ch) const;
  int TextWidth(std::string_view utf8) const;

 private:
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  int ascent_ = 0;
  int lineHeight_ = 0;
  bool fallback_ = false;
  std::string path_;
  mutable std::unordered_map<char32_t, GlyphBitmap> glyphs_;
};

// Decodes one code point from UTF-8 at `pos` and advances it; a malformed byte stands for itself
// (as Windows-1252 text would).
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace tk
