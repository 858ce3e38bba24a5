#include "toolkit/graphics/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "toolkit/core/Exception.h"

namespace tk {

namespace {

constexpr const char* kDefaultFontDir = "/usr/share/wine/fonts";
constexpr const char* kClassicName = "MS Sans Serif";
constexpr const char* kClassicFile = "ms_sans_serif.ttf";
// The classic bitmap strikes put two pixels of internal leading above the character height.
constexpr int kInternalLeading = 2;

using FaceKey = std::tuple<std::string, int, bool>;

// The library and the shared faces, so that every face is closed before the library at exit.
struct FreeType {
  FT_Library library = nullptr;
  std::map<FaceKey, std::unique_ptr<FontFace>> faces;
  FreeType() {
    if (FT_Init_FreeType(&library) != 0) throw Exception("FreeType cannot be initialised");
  }
  ~FreeType() {
    faces.clear();
    FT_Done_FreeType(library);
    // Fontconfig keeps its configuration until told to let go; leak checkers count it otherwise.
    FcFini();
  }
};

FreeType& Shared() {
  static FreeType shared;
  return shared;
}

FT_Library Library() {
  return Shared().library;
}

struct FoundFile {
  std::string path;
  int index = 0;
};

FoundFile MatchWithFontconfig(const std::string& family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FoundFile found;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (found.path.empty()) throw Exception("No font found for \"" + family + "\"");
  return found;
}

int CellHeight(int height) {
  return height < 0 ? -height + kInternalLeading : std::max(height, 1);
}

}  // namespace

struct FontFace::Impl {
  FT_Face face = nullptr;
  bool bold = false;
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const std::string& name, int height, bool bold,
                                         const std::string& fontDir) {
  auto impl = std::make_unique<Impl>();
  impl->bold = bold;
  const bool classic = strcasecmp(name.c_str(), kClassicName) == 0;
  std::string path;
  bool fallback = false;
  if (classic) {
    path = fontDir + "/" + kClassicFile;
    if (FT_New_Face(Library(), path.c_str(), 0, &impl->face) != 0) {
      impl->face = nullptr;
      fallback = true;
    }
  }
  if (!impl->face) {
    const FoundFile found = MatchWithFontconfig(classic ? "sans-serif" : name);
    if (FT_New_Face(Library(), found.path.c_str(), found.index, &impl->face) != 0) {
      impl->face = nullptr;
      throw Exception("Cannot open the font file " + found.path);
    }
    if (classic) {
      static bool warned = false;
      if (!warned) {
        std::fprintf(stderr, "%s not found at %s; using %s instead\n", kClassicName, path.c_str(),
                     found.path.c_str());
        warned = true;
      }
    }
    path = found.path;
  }

  FT_Face face = impl->face;
  const int cell = CellHeight(height);
  int ascent = 0;
  int lineHeight = cell;
  if (face->num_fixed_sizes > 0 && !FT_IS_SCALABLE(face)) {
    // The smallest strike that holds the cell, else the largest there is.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      const int h = face->available_sizes[i].height;
      const int bestH = face->available_sizes[best].height;
      if (h >= cell ? (bestH < cell || h < bestH) : (bestH < cell && h > bestH)) best = i;
    }
    FT_Select_Size(face, best);
    ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    lineHeight = face->available_sizes[best].height;
  } else {
    // The largest pixel size whose ascender and descender fit in the cell.
    const int span = std::max(1, face->ascender - face->descender);
    FT_Set_Pixel_Sizes(face, 0, std::max(1, cell * face->units_per_EM / span));
    ascent = std::min(cell, static_cast<int>((face->size->metrics.ascender + 63) >> 6));
  }
  auto result = std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
  result->ascent_ = ascent;
  result->lineHeight_ = lineHeight;
  result->fallback_ = fallback;
  result->path_ = path;
  return result;
}

const FontFace& FontFace::Get(const std::string& name, int height, bool bold) {
  auto& slot = Shared().faces[{name, height, bold}];
  if (!slot) slot = Open(name, height, bold, kDefaultFontDir);
  return *slot;
}

const GlyphBitmap& FontFace::Glyph(char32_t ch) const {
  if (auto it = glyphs_.find(ch); it != glyphs_.end()) return it->second;
  GlyphBitmap glyph;
  FT_Face face = impl_->face;
  if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0) {
    if (impl_->bold) FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      glyph.left = face->glyph->bitmap_left;
      glyph.top = face->glyph->bitmap_top;
      glyph.width = static_cast<int>(bitmap.width);
      glyph.rows = static_cast<int>(bitmap.rows);
      glyph.ink.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
      for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
          const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                                   : row[x] >= 128;
          glyph.ink[static_cast<std::size_t>(y) * glyph.width + x] = set ? 1 : 0;
        }
      }
    }
  }
  return glyphs_.emplace(ch, std::move(glyph)).first->second;
}

int FontFace::TextWidth(std::string_view utf8) const {
  int width = 0;
  for (std::size_t pos = 0; pos < utf8.size();)
    width += Glyph(NextCodePoint(utf8, pos)).advance;
  return width;
}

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
