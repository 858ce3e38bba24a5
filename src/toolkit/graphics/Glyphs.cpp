#include "toolkit/graphics/Glyphs.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "toolkit/graphics/Color.h"

namespace tk::glyphs {

namespace {

// The standard 16 colours, and the letter each one has in the art below; '.' is transparent.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr std::string_view kLetters = "kmGonptsgRLyBfcw";

std::uint8_t IndexOf(char letter) {
  const auto i = kLetters.find(letter);
  return static_cast<std::uint8_t>(i == std::string_view::npos ? 0 : i);
}

ImageData Blank(int size) {
  ImageData image;
  image.width = size;
  image.height = size;
  image.bitsPerPixel = 4;
  image.palette.assign(kPalette.begin(), kPalette.end());
  image.indices.assign(static_cast<std::size_t>(size) * size, 0);
  image.mask.assign(static_cast<std::size_t>(size) * size, 1);
  return image;
}

void Put(ImageData& image, int x, int y, char letter) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  const auto i = static_cast<std::size_t>(y) * image.width + x;
  image.indices[i] = IndexOf(letter);
  image.mask[i] = 0;
}

template <std::size_t N>
ImageData FromArt(const std::array<std::string_view, N>& rows) {
  ImageData image = Blank(static_cast<int>(N));
  for (std::size_t y = 0; y < N; ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] != '.') Put(image, static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    }
  }
  return image;
}

// Letters: k black, m maroon, G green, o olive, n navy, p purple, t teal, s silver, g grey, R red,
// L lime, y yellow, B blue, f fuchsia, c cyan, w white.
constexpr std::array<std::string_view, 18> kCloseArt = {
    "..................",  //
    "......kkkkkkkkk...",  //
    "......kLLLLLLLk...",  //
    "......kLwwLLLGk...",  //
    "......kLLLLLLGk...",  //
    "......kkkkkkkkk...",  //
    ".kk...............",  //
    ".kok..kkkkkkkkkkk.",  //
    ".kook.koooooooook.",  //
    ".kooo.kokkkkkkkok.",  //
    ".kooo.kokkkkkkkok.",  //
    ".kooo.kokkkkkkkok.",  //
    ".kyoo.kokkkkkkkok.",  //
    ".kooo.kokkkkkkkok.",  //
    ".kooo.kokkkkkkkok.",  //
    ".kooo.kokgggggggk.",  //
    ".kook.kogsssssssk.",  //
    ".kkk..kkkkkkkkkkk.",  //
};

constexpr std::array<std::string_view, 18> kHelpArt = {
    "..................",  //
    "......nnnnnn......",  //
    ".....nnBBBBnn.....",  //
    "....nnBnnnnBnn....",  //
    "....nBnn..nnBn....",  //
    "....nnn...nnBn....",  //
    "..........nnBn....",  //
    ".........nnBnn....",  //
    "........nnBnn.....",  //
    ".......nnBnn......",  //
    ".......nBnn.......",  //
    ".......nBn........",  //
    ".......nnn........",  //
    "..................",  //
    ".......nnn........",  //
    ".......nBn........",  //
    ".......nnn........",  //
    "..................",  //
};

// The question mark inside the balloon, 10 x 14.
constexpr std::array<std::string_view, 14> kQuestionMark = {
    "..BBBBBB..",  //
    ".BBBBBBBB.",  //
    "BBB....BBB",  //
    "BBB....BBB",  //
    "......BBB.",  //
    ".....BBB..",  //
    "....BBB...",  //
    "....BBB...",  //
    "....BBB...",  //
    "..........",  //
    "....BBB...",  //
    "....BBB...",  //
    "....BBB...",  //
    "..........",  //
};

bool InEllipse(int x, int y, double cx, double cy, double rx, double ry) {
  const double dx = (x + 0.5 - cx) / rx;
  const double dy = (y + 0.5 - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// A filled shape with a one-pixel black outline around it and a grey shadow two pixels down and right.
template <typename Inside>
ImageData Badge(Inside inside, char fill) {
  ImageData image = Blank(32);
  const auto outlined = [&](int x, int y) {
    return inside(x, y) || inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1);
  };
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (outlined(x - 2, y - 2)) Put(image, x, y, 'g');
    }
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (inside(x, y)) {
        Put(image, x, y, fill);
      } else if (outlined(x, y)) {
        Put(image, x, y, 'k');
      }
    }
  }
  return image;
}

ImageData DrawQuestion() {
  // A balloon with its tail at the lower left.
  ImageData image = Badge(
      [](int x, int y) {
        const int tailRow = y - 21;
        const bool tail = tailRow >= 0 && tailRow <= 6 && x >= 8 && x <= 13 - tailRow;
        return InEllipse(x, y, 15.5, 12.0, 13.5, 11.0) || tail;
      },
      'w');
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 10; ++x) {
      if (kQuestionMark[y][x] != '.') Put(image, 11 + x, 5 + y, kQuestionMark[y][x]);
    }
  }
  return image;
}

ImageData DrawError() {
  ImageData image = Badge([](int x, int y) { return InEllipse(x, y, 15.0, 15.0, 13.5, 13.5); }, 'R');
  // the white cross, three pixels thick
  for (int i = -5; i <= 5; ++i) {
    for (int t = -1; t <= 1; ++t) {
      Put(image, 14 + i + t, 14 + i, 'w');
      Put(image, 14 + i + t, 14 - i, 'w');
    }
  }
  return image;
}

// A button's glyph takes the button's colours, as the window system's own button bitmaps do: its
// black, grey, silver and white are the roles of button text, shadow, face and highlight.
ImageData InButtonColors(ImageData image) {
  for (auto [letter, role] : {std::pair{'k', clBtnText}, std::pair{'g', clBtnShadow},
                              std::pair{'s', clBtnFace}, std::pair{'w', clBtnHighlight}})
    image.palette[IndexOf(letter)] = role;
  return image;
}

}  // namespace

const ImageData& Close() {
  static const ImageData image = InButtonColors(FromArt(kCloseArt));
  return image;
}

const ImageData& Help() {
  static const ImageData image = InButtonColors(FromArt(kHelpArt));
  return image;
}

const ImageData& Question() {
  static const ImageData image = DrawQuestion();
  return image;
}

const ImageData& Error() {
  static const ImageData image = DrawError();
  return image;
}

}  // namespace tk::glyphs
