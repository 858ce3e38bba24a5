// Writes the program's textures and icon: make_assets <output directory>.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/graphics/BitmapCodec.h"

namespace {

using tk::ImageData;

// Each pixel takes one byte in indices, whatever bitsPerPixel says. All start at 0, which makes
// the first palette colour the background.
ImageData Blank(int width, int height, int bitsPerPixel, std::vector<std::uint32_t> palette) {
  ImageData image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bitsPerPixel;
  image.palette = std::move(palette);
  image.indices.assign(static_cast<std::size_t>(width) * height, 0);
  return image;
}

// Rows follow each other from the top: in an image 64 wide, (3, 2) is entry 131. There is no range
// check, so callers keep x and y inside the image.
void Set(ImageData& image, int x, int y, std::uint8_t index) {
  image.indices[static_cast<std::size_t>(y) * image.width + x] = index;
}

// Rows of letters separated by blanks, one letter a pixel.
void Stamp(ImageData& image, int left, int top, std::string_view rows,
           const std::map<char, std::uint8_t>& letters) {
  int x = 0;
  int y = 0;
  for (char c : rows) {
    // A blank ends a row and takes no pixel. Other characters must be in `letters`, as at() throws
    // for an unknown one and main then reports the error.
    if (c == ' ') {
      ++y;
      x = 0;
      continue;
    }
    // Bubbles near the bottom edge continue at the top, so the texture tiles.
    Set(image, (left + x) % image.width, (top + y) % image.height, letters.at(c));
    ++x;
  }
}

ImageData Bubbles() {
  const std::string_view big =
      "kkkkkgggggkkkkk kkkggskkkkggkkk kkgskkkkkkksgkk kgskkkkkkkkksgk kgwgkgkgkkkkkgk "
      "gwgwgkgkgkgkgsg gswgwgkgkgkgkgg gsssssssssssssg gswswswswswswsg gwswswswswswswg "
      "kgwswswswswswgk kgswswswswswsgk kkgswswswswsgkk kkkggwswswggkkk kkkkkgggggkkkkk";
  const std::string_view b13 =
      "kkkkgggggkkkk kkgsskkkkggkk kgsgkkkkkkggk kgskkgkkkkkgk gsgkgkgkgkgsg gswgsgkgkgkgg "
      "gsssssssssssg gswswswswswsg gwswswswswswg kswswswswswsk kgswswswswsgk kkgswswswsgkk "
      "kkkkgggggkkkk";
  const std::string_view b12 =
      "kkkkggggkkkk kkggskkkggkk kgwskkkkkkgk kgskkkkkkkgk gswgkgkgkgsg gwgwgkgkgkgg "
      "gssssssssssg gwswswswswsg kgwswswswsgk kgswswswswgk kkggwswsggkk kkkkggggkkkk";
  const std::string_view b10 =
      "kkkggggkkk kggskkkggk kgskkkkkgk gskgkgkgsg gwgsgkgkgg gssssssssg gwswswswsg "
      "kgwswswsgk kgswswsggk kkkggggkkk";
  // Differs from b10 in one pixel: the second of the fifth row is black, not white.
  const std::string_view b10dark =
      "kkkggggkkk kggskkkggk kgskkkkkgk gskgkgkgsg gkgsgkgkgg gssssssssg gwswswswsg "
      "kgwswswsgk kgswswsggk kkkggggkkk";
  const std::string_view b7 = "kkgggkk kgskkgk gwgkkkg gsssssg gwswswg kgwswgk kkgggkk";
  const std::string_view b5 = "kgggk gwkkg gsgsg gwswg kgggk";
  const std::string_view disc = "kssk swsg ssgg kggk";
  const std::string_view ring = "kggk gwsg gssg kggk";
  const std::string_view plus = "kgk gsg kgk";
  struct Bubble {
    int left;
    int top;
    std::string_view rows;
  };
  // The k corners are stamped too, so a bubble laid over another would cut black corners into it;
  // these places do not overlap. The one at top 60 has ten rows, which fill rows 60 to 63 and then
  // 0 to 5.
  const Bubble bubbles[] = {
      {39, 28, big},  {25, 5, b13},   {6, 25, b12},   {9, 15, b10},   {52, 60, b10dark},
      {27, 29, b7},   {4, 46, b7},    {39, 43, b5},   {34, 46, b5},   {24, 58, b5},
      {59, 32, disc}, {55, 36, disc}, {40, 53, ring}, {49, 57, plus},
  };
  // The palette's order and the numbers in `letters` belong together: k is black, g grey, s silver
  // and w white. Changing one without the other recolours the bubbles.
  ImageData image = Blank(64, 64, 4, {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF});
  const std::map<char, std::uint8_t> letters = {{'k', 0}, {'g', 1}, {'s', 2}, {'w', 3}};
  for (const Bubble& bubble : bubbles)
    Stamp(image, bubble.left, bubble.top, bubble.rows, letters);
  return image;
}

ImageData CarvedStone() {
  enum : std::uint8_t { kBlack, kOlive, kGrey, kSilver };
  ImageData image = Blank(32, 32, 4, {0x000000, 0x808000, 0x808080, 0xC0C0C0});
  // The ground is a chequerboard of single pixels. As 32 is even, the pattern also alternates
  // across the edges of neighbouring tiles.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      Set(image, x, y, (x + y) % 2 == 0 ? kGrey : kOlive);
  }
  // Each run: the colour, the fixed row (or column), the first and last pixel along it.
  struct Run {
    std::uint8_t color;
    int line;
    int first;
    int last;
  };
  // Both ends of a run are included. A line that crosses the tile's edge is given as two runs: row
  // 30 is black from 9 to 31 and goes on from 0 to 6. Where a row run meets a column run, as at
  // (6, 6), both have the same colour, so the order of the two loops does not change the picture.
  const Run rowRuns[] = {{kBlack, 6, 6, 25},   {kBlack, 14, 14, 22},  {kBlack, 22, 17, 30},
                         {kBlack, 30, 0, 6},   {kBlack, 30, 9, 31},   {kSilver, 1, 1, 29},
                         {kSilver, 9, 9, 21},  {kSilver, 17, 17, 25}, {kSilver, 25, 0, 1},
                         {kSilver, 25, 15, 31}};
  const Run columnRuns[] = {{kBlack, 6, 6, 30},    {kBlack, 14, 14, 25}, {kBlack, 22, 9, 14},
                            {kBlack, 30, 1, 22},   {kSilver, 1, 1, 25},  {kSilver, 9, 9, 29},
                            {kSilver, 17, 17, 21}, {kSilver, 25, 7, 17}};
  for (const Run& run : rowRuns) {
    for (int x = run.first; x <= run.last; ++x)
      Set(image, x, run.line, run.color);
  }
  for (const Run& run : columnRuns) {
    for (int y = run.first; y <= run.last; ++y)
      Set(image, run.line, y, run.color);
  }
  return image;
}

// On each axis the nearer of the direct and the wrapped-around difference, so shapes continue across edges.
double WrappedDelta(double a, double b) {
  // For 27 and 2.5 the direct difference is 24.5 and the wrapped one 7.5, so the result is 7.5.
  // The 32 is the tile size of Circles; both values must lie within it, or the wrapped difference
  // could turn negative.
  const double direct = std::abs(a - b);
  return std::min(direct, 32 - direct);
}

ImageData Circles() {
  struct Shape {
    double x;
    double y;
    double inner;
    double outer;
  };
  // Each shape is a ring between two distances from its centre, which may lie between pixels.
  // Pixel (27, 0) is about 7.5 from the first centre when wrapped, within 6 to 9, so it is set
  // although the centre is near the opposite edge. Rings that overlap simply merge.
  const Shape shapes[] = {{2.5, 0.5, 6, 9}, {11, 11, 9.5, 10.5}, {22, 13, 6.5, 7.5}, {20, 26, 2.5, 3.5}};
  ImageData image = Blank(32, 32, 1, {0x000080, 0x0000FF});
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      for (const Shape& shape : shapes) {
        const double distance = std::hypot(WrappedDelta(x, shape.x), WrappedDelta(y, shape.y));
        if (distance >= shape.inner && distance <= shape.outer) Set(image, x, y, 1);
      }
    }
  }
  return image;
}

ImageData MainIcon() {
  // There must be 32 rows of 32 letters. Stamp wraps around, so a longer row would overwrite its
  // own beginning without an error.
  const std::string_view rows =
      "kkkkkkkkkkkkkkkkkkkkkkkkkkssssgk kkkkkkkkkkkkkkkkkkkkkkkkkkgssskk kkkkkkkkkkkkkkgggkkkkkkkkkkggkkk "
      "kkkkkkkkkkkkkskkkgkkkkkkkkkkkkkk kkkkkkkkkkkkgggggggkkkkkkkkkkkkk kkkkkkkkkkkkgsssssgkkkkkkkkkkkkk "
      "kkkkkkkkkkkkgsssssgkkkkkkkkkkkkk kkkkkkkkkkkkkssssskkkkkkkkkkkkkk kkkkkskkkkkkkkgggkkkkkkkkkkkkkkk "
      "kkkkgggkkkkkkkkkkkkkkkkkkkkkkkkk kkkkgsssskkkkkkkkkkkkkkkkkkkkkkk kkkkksssgkkkkkkkkkkkkkkkkkkkkkkk "
      "kkkkkggkkkkkkkkkkkkkkkkkkkkkkkkk kkkgskkkkkkkkkkkkkkkkkkkkkkkkkkk kkksgggggkkkkkggkkkkkkkkkkkkkkkk "
      "kkksssssgkkkkggkgkkkskkkkkkkkkkk kkkgsssskkkkkgssgkkggggkkkkkkssk kkkkgssgkkkkkkggkkkgssssskkkkkgk "
      "kkkkkkkkkkkkkkkkkkkgsssssskkkkkk kkkkkkkkkkkkkkkkkkkksssssskkkkkk kkkkkkkkkkkkkkkkkkkkkgssgkkkkkkk "
      "kkkkkkkkkkkkkkkkkkkkgkkkkkkkkkkk kkkkkkkkkkkkkkkkkkkgggkkkkkkkkkk kkgkgkkkkkkkkkkkkwkkgkkkkkkkkkkk "
      "kkssskkkkkkkkkkkkwwkkkkkkkkkkkkk kkgsgkkkkkkkkkkkkkkkkkkkkkkkkkkk kkkkkkkkkkkkkkkkkkkkgkkkkkkkkkkk "
      "kkkkkkkkkkkkkkkkkkkksgkkkkkkkkkk kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk kkkkkkkkkkkkwkkkkkkkkkkkkkkkkkkk "
      "kkkkkkkkkkkkwwkkkkkkkkkkkkgskgkk kkkkkkkkkkkkkkkkkkkkkkkkkksggggk";
  ImageData image = Blank(32, 32, 4,
                          {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF});
  // The icon has a palette of 16 colours but uses four of them: entries 0, 7, 8 and 15.
  Stamp(image, 0, 0, rows, {{'k', 0}, {'s', 7}, {'g', 8}, {'w', 15}});
  // One entry for each pixel. In an icon's mask 0 means opaque, so the black ground is drawn as
  // black and does not let the desktop through.
  image.mask.assign(image.indices.size(), 0);
  return image;
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The state is tested after close, because buffered bytes may be written only then. A failed
  // open, write or flush thus ends in the same exception.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_assets <output directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    // The files are written one after another, so a failure leaves those before it in place. The
    // directory must already exist, as Write does not create it.
    Write(dir / "bubbles.bmp", tk::EncodeBitmap(Bubbles()));
    Write(dir / "stone.bmp", tk::EncodeBitmap(CarvedStone()));
    Write(dir / "circles.bmp", tk::EncodeBitmap(Circles()));
    Write(dir / "mainicon.ico", tk::EncodeIcon(MainIcon()));
  } catch (const std::exception& error) {
    std::cerr << "make_assets: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
