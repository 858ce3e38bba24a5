#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/graphics/Color.h"
#include "toolkit/graphics/Geometry.h"

namespace tk {

class FontFace;

using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

inline constexpr int DEFAULT_CHARSET = 1;

// A font as a form describes it. A negative height is the character height in pixels without
// internal leading; a positive one is the height of the whole cell.
class TFont {
 public:
  TFont() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string value);
  int Height() const { return height_; }
  // Raises Exception for a height beyond 1000 pixels either way.
  void SetHeight(int value);
  TColor Color() const { return color_; }
  void SetColor(TColor value) { color_ = value; }
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value);
  int Charset() const { return charset_; }
  void SetCharset(int value) { charset_ = value; }

  // The face this font draws with: the baked one, emboldened for fsBold.
  const FontFace& Face() const;
  int LineHeight() const;
  // The width of `text` on one line, and the line height.
  TSize TextExtent(std::string_view text) const;

  friend bool operator==(const TFont& a, const TFont& b) {
    return a.name_ == b.name_ && a.height_ == b.height_ && a.color_ == b.color_ && a.style_ == b.style_ &&
           a.charset_ == b.charset_;
  }

 private:
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  int charset_ = DEFAULT_CHARSET;
};

// Breaks `text` into lines no wider than `width`, at spaces where it can and inside a word only when
// the word alone is wider; a line feed always breaks.
std::vector<std::string> WrapText(std::string_view text, const TFont& font, int width);

}  // namespace tk
