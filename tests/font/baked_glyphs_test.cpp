// The baked glyphs against FreeType rendering the font file directly, the way text was drawn before the
// font was baked: every character of the font, regular and bold, and the placeholder for missing ones.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/graphics/FontFace.h"

namespace tk {
namespace {

// One glyph copied out of FreeType, with `ink` stored row by row without padding: in a glyph 7
// wide, the pixel at x 1, y 2 is entry 2 * 7 + 1 = 15.
struct Rendered {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> ink;  // one byte a pixel
};

class FreeTypeFont {
 public:
  explicit FreeTypeFont(bool bold) : bold_(bold) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot be initialised");
    if (FT_New_Face(library_, MORVELLO_FONT_FILE, 0, &face_) != 0)
      throw std::runtime_error("cannot open " MORVELLO_FONT_FILE);
    // If no strike of height 13 exists, none is selected here; the first test catches that through
    // `StrikeHeight`.
    for (int i = 0; i < face_->num_fixed_sizes; ++i) {
      if (face_->available_sizes[i].height == 13) FT_Select_Size(face_, i);
    }
  }
  // The face goes first, because closing the library also destroys the faces that belong to it.
  // Copying is deleted since two owners would release the same handles.
  ~FreeTypeFont() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  // FreeType gives the ascender in 64ths of a pixel, so the shift leaves whole pixels; `y_ppem` is
  // already in pixels.
  int Ascent() const { return static_cast<int>(face_->size->metrics.ascender >> 6); }
  int StrikeHeight() const { return face_->size->metrics.y_ppem; }

  std::vector<char32_t> Characters() const {
    std::vector<char32_t> chars;
    FT_UInt index = 0;
    // FreeType signals the end of the character map, or an empty one, by setting the index to 0;
    // the character code itself cannot serve as the end mark.
    for (FT_ULong ch = FT_Get_First_Char(face_, &index); index != 0; ch = FT_Get_Next_Char(face_, ch, &index))
      chars.push_back(static_cast<char32_t>(ch));
    return chars;
  }
  bool Has(char32_t ch) const { return FT_Get_Char_Index(face_, ch) != 0; }

  // Each call overwrites the face's single glyph slot, so the pixels are copied out before
  // returning. A failed load or render returns a glyph with every measure zero.
  Rendered Render(char32_t ch) const {
    Rendered glyph;
    // A character the font lacks maps to glyph 0, which is loaded like any other, so this also
    // yields the placeholder. Emboldening must come before the measures are read, because it can
    // widen both the bitmap and the advance.
    if (FT_Load_Char(face_, ch, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return glyph;
    if (bold_) FT_GlyphSlot_Embolden(face_->glyph);
    if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    // Adding 32, half of 64, rounds to the nearest pixel: 416 (6.5 pixels) becomes 448 >> 6 = 7.
    glyph.advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    glyph.left = face_->glyph->bitmap_left;
    glyph.top = face_->glyph->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    for (int y = 0; y < glyph.rows; ++y) {
      // Rows are `pitch` bytes apart, which may be more than the pixels need, so the width cannot
      // be used to find the next row.
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < glyph.width; ++x) {
        // In a mono bitmap the leftmost pixel is the highest bit: x = 10 reads byte 1 with mask
        // 0x80 >> 2 = 0x20. Other modes are read as one byte a pixel, with ink from 128 up.
        const bool set =
            bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
        glyph.ink.push_back(set ? 1 : 0);
      }
    }
    return glyph;
  }

 private:
  bool bold_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

std::string Describe(char32_t ch, bool bold) {
  // The longest result, `U+FFFFFFFF`, takes 11 bytes with its terminator.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  return std::string(code) + (bold ? " bold" : " regular");
}

// A failed `ASSERT` leaves this helper but not the calling loop, so each bad character reports its
// first difference and the rest are still compared. The sizes are checked first so that `Ink` is
// asked only about pixels both glyphs have.
void ExpectSameGlyph(const GlyphBitmap& baked, const Rendered& rendered, const std::string& what) {
  ASSERT_EQ(baked.advance, rendered.advance) << what;
  ASSERT_EQ(baked.left, rendered.left) << what;
  ASSERT_EQ(baked.top, rendered.top) << what;
  ASSERT_EQ(baked.width, rendered.width) << what;
  ASSERT_EQ(baked.rows, rendered.rows) << what;
  for (int y = 0; y < rendered.rows; ++y) {
    for (int x = 0; x < rendered.width; ++x) {
      ASSERT_EQ(baked.Ink(x, y), rendered.ink[static_cast<std::size_t>(y) * rendered.width + x] != 0)
          << what << " at " << x << "," << y;
    }
  }
}

// The parameter is true for bold and false for regular.
class BakedGlyphs : public testing::TestWithParam<bool> {};

TEST_P(BakedGlyphs, EveryCharacterMatchesFreeType) {
  const bool bold = GetParam();
  const FreeTypeFont font(bold);
  const FontFace& face = FontFace::Get(bold);
  ASSERT_EQ(font.StrikeHeight(), 13) << "the font file lacks its 13-pixel strike";
  EXPECT_EQ(face.Ascent(), font.Ascent());
  EXPECT_EQ(face.LineHeight(), 13);

  const std::vector<char32_t> chars = font.Characters();
  // Without this, an empty or short character map would let the loop below pass while comparing
  // little.
  ASSERT_GT(chars.size(), 200u) << "the font's character map looks truncated";
  for (char32_t ch : chars)
    ExpectSameGlyph(face.Glyph(ch), font.Render(ch), Describe(ch, bold));
}

TEST_P(BakedGlyphs, MissingCharactersDrawTheFontsPlaceholder) {
  const bool bold = GetParam();
  const FreeTypeFont font(bold);
  const FontFace& face = FontFace::Get(bold);
  // Every gap among the font's characters, then far above them, up to the last code point and beyond.
  std::vector<char32_t> missing;
  for (char32_t ch = 0; ch < 0x10000; ++ch) {
    if (!font.Has(ch)) missing.push_back(ch);
  }
  for (char32_t ch : {char32_t{0x1F600}, char32_t{0x10FFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    ASSERT_FALSE(font.Has(ch)) << Describe(ch, bold);
    missing.push_back(ch);
  }
  // There are 65536 + 4 candidates, so this fails if the font appears to cover more than about
  // 5500 of them.
  ASSERT_GT(missing.size(), 60000u);
  for (char32_t ch : missing)
    ExpectSameGlyph(face.Glyph(ch), font.Render(ch), Describe(ch, bold));
  // Two empty placeholders would compare as equal above, so visibility needs its own check.
  EXPECT_GT(face.Glyph(U'\u4E00').width, 0) << "the placeholder is visible";
}

// `testing::Bool()` runs each test for both weights, and the function names them by style in place
// of the default numbers.
INSTANTIATE_TEST_SUITE_P(Styles, BakedGlyphs, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "Bold" : "Regular";
});

}  // namespace
}  // namespace tk
