/*
 * Checks the embedded bitmaps BUBBLES, STONE and CIRCLES and the icon MAINICON against
 * descriptions written out here. Resource copies the embedded bytes; the stored-form tests read
 * header fields from them with Le, while the picture tests decode them and turn the result into a
 * Picture with Pixels. The expected Picture comes from letter patterns, line runs or a distance
 * rule, and ExpectSamePicture compares the two. Tiled repeats a picture so that the seam tests can
 * read across its edges.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/Resources.h"
#include "toolkit/graphics/BitmapCodec.h"

namespace {

using tk::ImageData;

// Colours are 0xRRGGBB, the form in which the decoded palette and ColorAt are compared below.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kSilver = 0xC0C0C0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kOlive = 0x808000;
constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kBlue = 0x0000FF;

// The bytes are copied into a vector of their own, so that Le can use the range-checked at() and
// the decoders get a plain vector.
std::vector<std::uint8_t> Resource(std::string_view name) {
  const tk::ResourceBytes bytes = tk::FindEmbeddedResource(name);
  return {bytes.begin(), bytes.end()};
}

// Least significant byte first, for fields of up to four bytes. The loop starts at the last byte
// and shifts it upwards: 46 08 00 00 (hex) gives 0x846 = 2118. A field beyond the end throws from
// at().
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + i);
  return value;
}

// A picture as rows of colours, top row first.
using Picture = std::vector<std::vector<std::uint32_t>>;

// Indexed as picture[y][x], the row before the column, while ColorAt takes x first.
Picture Pixels(const ImageData& image) {
  Picture picture(image.height, std::vector<std::uint32_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      picture[y][x] = image.ColorAt(x, y);
  }
  return picture;
}

// A colour that does not occur gets no entry, so a later at() for it throws instead of giving 0,
// and comparing whole maps also finds unexpected colours.
std::map<std::uint32_t, int> Histogram(const Picture& picture) {
  std::map<std::uint32_t, int> counts;
  for (const auto& row : picture) {
    for (std::uint32_t color : row)
      ++counts[color];
  }
  return counts;
}

// The 2 x 2 repetition, so that checks can look across the seams.
std::uint32_t Tiled(const Picture& picture, int x, int y) {
  const int height = static_cast<int>(picture.size());
  const int width = static_cast<int>(picture[0].size());
  return picture[y % height][x % width];
}

// Only the first ten differing pixels are reported one by one, so that a shifted picture does not
// flood the log; the last check gives the full count. A failed row count returns from this helper,
// not from the calling test.
void ExpectSamePicture(const Picture& expected, const Picture& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  int wrong = 0;
  for (std::size_t y = 0; y < expected.size(); ++y) {
    for (std::size_t x = 0; x < expected[y].size(); ++x) {
      if (expected[y][x] != actual[y][x] && ++wrong <= 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected #" << std::hex << expected[y][x]
                      << ", got #" << actual[y][x];
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differing from the expected picture";
}

// A letter without a colour throws from at(), so a typing slip in a pattern cannot pass as some
// default colour.
Picture FromLetters(const std::vector<std::string>& rows, const std::map<char, std::uint32_t>& colors) {
  Picture picture;
  for (const std::string& row : rows) {
    picture.emplace_back();
    for (char c : row)
      picture.back().push_back(colors.at(c));
  }
  return picture;
}

// Each space starts a new row, so "kgk gsg kgk" gives three rows of three letters. Two spaces in a
// row would give an empty row, and patterns continued over several string literals need a space at
// each break to keep the rows apart.
std::vector<std::string> SplitRows(std::string_view text) {
  std::vector<std::string> rows(1);
  for (char c : text) {
    if (c == ' ') {
      rows.emplace_back();
    } else {
      rows.back() += c;
    }
  }
  return rows;
}

// The stored form of each file, read field by field from the raw bytes.
struct StoredForm {
  const char* resource;
  const char* file;
  // The whole file in bytes: the headers, the palette and the padded pixel rows.
  std::size_t size;
  int width;
  int height;
  int bitsPerPixel;
  // In stored order, because pixels refer to entries by index; its length also fixes where the
  // pixel rows begin.
  std::vector<std::uint32_t> palette;
};

void PrintTo(const StoredForm& form, std::ostream* out) {
  *out << form.resource;
}

class TextureFile : public testing::TestWithParam<StoredForm> {};

TEST_P(TextureFile, HasExactlyTheStoredForm) {
  const StoredForm& form = GetParam();
  const std::vector<std::uint8_t> bytes = Resource(form.resource);
  // Checked first and fatally, because the lines below index bytes without a range check.
  ASSERT_EQ(bytes.size(), form.size);
  const std::size_t paletteSize = form.palette.size() * 4;
  // Rows are padded to a multiple of 32 bits: 64 pixels of 4 bits are 256 bits, or 32 bytes, and
  // 32 pixels of 1 bit are 4 bytes.
  const std::size_t stride = (form.width * form.bitsPerPixel + 31) / 32 * 4;
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Le(bytes, 2, 4), form.size) << "file size field";
  EXPECT_EQ(Le(bytes, 6, 4), 0u) << "reserved";
  EXPECT_EQ(Le(bytes, 10, 4), 14 + 40 + paletteSize) << "offset of the pixel rows";
  EXPECT_EQ(Le(bytes, 14, 4), 40u) << "information header size";
  EXPECT_EQ(Le(bytes, 18, 4), static_cast<std::uint32_t>(form.width));
  EXPECT_EQ(Le(bytes, 22, 4), static_cast<std::uint32_t>(form.height)) << "positive: rows stored bottom-up";
  EXPECT_EQ(Le(bytes, 26, 2), 1u) << "planes";
  EXPECT_EQ(Le(bytes, 28, 2), static_cast<std::uint32_t>(form.bitsPerPixel));
  EXPECT_EQ(Le(bytes, 30, 4), 0u) << "uncompressed";
  EXPECT_EQ(Le(bytes, 34, 4), stride * form.height) << "image size";
  EXPECT_EQ(Le(bytes, 46, 4), form.palette.size()) << "colours used";
  // The palette follows the 14-byte file header and the 40-byte information header, hence 54. Read
  // little-endian, the bytes 00 80 80 00 give 0x808000, the same form as the colour constants.
  for (std::size_t i = 0; i < form.palette.size(); ++i) {
    EXPECT_EQ(Le(bytes, 54 + i * 4, 4), form.palette[i])
        << "palette entry " << i << " as blue, green, red, zero";
  }
  // A check of the table row itself, which must add up without gaps: BUBBLES is 54 + 16 + 32 x 64
  // = 2118 bytes, CIRCLES 54 + 8 + 4 x 32 = 190.
  EXPECT_EQ(14 + 40 + paletteSize + stride * form.height, form.size);
}

TEST_P(TextureFile, EmbeddedBytesAreTheCommittedFile) {
  // Reads the source tree at run time, so the directory compiled in through the macro must still
  // exist where the test runs. It fails when an asset was changed but the embedded copy was not
  // rebuilt.
  std::ifstream file(std::string(MORVELLO_SOURCE_DIR) + "/src/app/assets/" + GetParam().file,
                     std::ios::binary);
  ASSERT_TRUE(file) << GetParam().file;
  const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(committed, Resource(GetParam().resource));
}

TEST_P(TextureFile, DecodesToItsSizeDepthAndPalette) {
  const StoredForm& form = GetParam();
  const ImageData image = tk::DecodeBitmap(Resource(form.resource));
  EXPECT_EQ(image.width, form.width);
  EXPECT_EQ(image.height, form.height);
  EXPECT_EQ(image.bitsPerPixel, form.bitsPerPixel);
  // Compares the order as well as the colours, so a decoder that sorted or padded the palette
  // would fail here.
  EXPECT_EQ(image.palette, form.palette);
  EXPECT_TRUE(image.mask.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Textures, TextureFile,
    testing::Values(StoredForm{"BUBBLES", "bubbles.bmp", 2118, 64, 64, 4, {kBlack, kGrey, kSilver, kWhite}},
                    StoredForm{"STONE", "stone.bmp", 582, 32, 32, 4, {kBlack, kOlive, kGrey, kSilver}},
                    StoredForm{"CIRCLES", "circles.bmp", 190, 32, 32, 1, {kNavy, kBlue}}),
    [](const auto& info) { return std::string(info.param.resource); });

const std::map<char, std::uint32_t> kLetters = {{'k', kBlack}, {'g', kGrey}, {'s', kSilver}, {'w', kWhite}};

// A square pattern and the place of its top left corner. The rows may run past the bottom edge and
// go on at the top; the columns do not wrap.
struct PlacedBubble {
  int left;
  int top;
  std::vector<std::string> rows;
};

// The order matters: the seam test takes bubble five as entry 4 of the result. Several small
// patterns are placed more than once.
std::vector<PlacedBubble> BubbleTable() {
  const auto big = SplitRows(
      "kkkkkgggggkkkkk kkkggskkkkggkkk kkgskkkkkkksgkk kgskkkkkkkkksgk kgwgkgkgkkkkkgk gwgwgkgkgkgkgsg "
      "gswgwgkgkgkgkgg gsssssssssssssg gswswswswswswsg gwswswswswswswg kgwswswswswswgk kgswswswswswsgk "
      "kkgswswswswsgkk kkkggwswswggkkk kkkkkgggggkkkkk");
  const auto second = SplitRows(
      "kkkkgggggkkkk kkgsskkkkggkk kgsgkkkkkkggk kgskkgkkkkkgk gsgkgkgkgkgsg gswgsgkgkgkgg gsssssssssssg "
      "gswswswswswsg gwswswswswswg kswswswswswsk kgswswswswsgk kkgswswswsgkk kkkkgggggkkkk");
  const auto third = SplitRows(
      "kkkkggggkkkk kkggskkkggkk kgwskkkkkkgk kgskkkkkkkgk gswgkgkgkgsg gwgwgkgkgkgg gssssssssssg "
      "gwswswswswsg kgwswswswsgk kgswswswswgk kkggwswsggkk kkkkggggkkkk");
  const auto fourth = SplitRows(
      "kkkggggkkk kggskkkggk kgskkkkkgk gskgkgkgsg gwgsgkgkgg gssssssssg gwswswswsg kgwswswsgk kgswswsggk "
      "kkkggggkkk");
  // Differs from the fourth in a single pixel: the white one at row 4, column 1 becomes black.
  auto fifth = fourth;
  fifth[4][1] = 'k';
  const auto seven = SplitRows("kkgggkk kgskkgk gwgkkkg gsssssg gwswswg kgwswgk kkgggkk");
  const auto five = SplitRows("kgggk gwkkg gsgsg gwswg kgggk");
  const auto disc = SplitRows("kssk swsg ssgg kggk");
  const auto ring = SplitRows("kggk gwsg gssg kggk");
  const auto plus = SplitRows("kgk gsg kgk");
  return {{39, 28, big},   {25, 5, second}, {6, 25, third}, {9, 15, fourth}, {52, 60, fifth},
          {27, 29, seven}, {4, 46, seven},  {39, 43, five}, {34, 46, five},  {24, 58, five},
          {59, 32, disc},  {55, 36, disc},  {40, 53, ring}, {49, 57, plus}};
}

TEST(Bubbles, IsItsBubblesOnBlackWithBubbleFiveWrappingToTheTop) {
  Picture expected(64, std::vector<std::uint32_t>(64, kBlack));
  for (const PlacedBubble& bubble : BubbleTable()) {
    for (std::size_t r = 0; r < bubble.rows.size(); ++r) {
      ASSERT_EQ(bubble.rows[r].size(), bubble.rows.size()) << "bubble patterns are square";
      for (std::size_t c = 0; c < bubble.rows[r].size(); ++c) {
        // Only the row wraps. Bubble five has its top at 60, so its rows 0 to 3 land on 60 to 63
        // and its rows 4 to 9 on 0 to 5.
        std::uint32_t& pixel = expected[(bubble.top + r) % 64][bubble.left + c];
        // Black is also the background, so this finds a clash only with a coloured pixel drawn
        // earlier; the black corners of two squares may share pixels.
        ASSERT_EQ(pixel, kBlack) << "bubbles never overlap";
        pixel = kLetters.at(bubble.rows[r][c]);
      }
    }
  }
  ExpectSamePicture(expected, Pixels(tk::DecodeBitmap(Resource("BUBBLES"))));
}

TEST(Bubbles, TilesWithoutASeam) {
  const Picture picture = Pixels(tk::DecodeBitmap(Resource("BUBBLES")));
  // Black edge columns mean that no bubble is cut at the left or right seam; the top and bottom
  // seam is crossed by bubble five and is read below.
  for (int y = 0; y < 64; ++y) {
    EXPECT_EQ(picture[y][0], kBlack) << "left column, row " << y;
    EXPECT_EQ(picture[y][63], kBlack) << "right column, row " << y;
  }
  // Bubble five, read straight down across the seam between two copies stacked vertically.
  const PlacedBubble fifth = BubbleTable()[4];
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(Tiled(picture, fifth.left + c, fifth.top + r), kLetters.at(fifth.rows[r][c]))
          << "bubble five at row " << r << ", column " << c;
    }
  }
  const auto counts = Histogram(picture);
  // A tolerance of 0.01 accepts 3,400 to 3,481 black pixels out of 4,096.
  EXPECT_NEAR(counts.at(kBlack) / 4096.0, 0.84, 0.01) << "background share";
}

// Tells whether a pixel lies on a horizontal or vertical run of the chosen colour. For rows, line
// is y and first to last are x; for columns it is the other way round. Both ends belong to the
// run: the two black runs in row 30 cover 0 to 6 and 9 to 31, leaving columns 7 and 8 free.
bool OnRun(int x, int y, bool black) {
  struct Run {
    int line, first, last;
  };
  static const std::vector<Run> kBlackRows = {
      {6, 6, 25}, {14, 14, 22}, {22, 17, 30}, {30, 0, 6}, {30, 9, 31}};
  static const std::vector<Run> kBlackColumns = {{6, 6, 30}, {14, 14, 25}, {22, 9, 14}, {30, 1, 22}};
  static const std::vector<Run> kSilverRows = {
      {1, 1, 29}, {9, 9, 21}, {17, 17, 25}, {25, 0, 1}, {25, 15, 31}};
  static const std::vector<Run> kSilverColumns = {{1, 1, 25}, {9, 9, 29}, {17, 17, 21}, {25, 7, 17}};
  for (const Run& run : black ? kBlackRows : kSilverRows) {
    if (y == run.line && x >= run.first && x <= run.last) return true;
  }
  for (const Run& run : black ? kBlackColumns : kSilverColumns) {
    if (x == run.line && y >= run.first && y <= run.last) return true;
  }
  return false;
}

TEST(CarvedStone, IsItsRunsOverTheCheckerboard) {
  Picture expected(32, std::vector<std::uint32_t>(32));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Without this check a pixel on both kinds of run would quietly become black, since the
      // choice below asks for black first.
      ASSERT_FALSE(OnRun(x, y, true) && OnRun(x, y, false))
          << "black and silver runs cross at " << x << ", " << y;
      expected[y][x] = OnRun(x, y, true)    ? kBlack
                       : OnRun(x, y, false) ? kSilver
                       : (x + y) % 2        ? kOlive
                                            : kGrey;
    }
  }
  const Picture actual = Pixels(tk::DecodeBitmap(Resource("STONE")));
  ExpectSamePicture(expected, actual);
  // Adds up to 1024 = 32 x 32. The black runs have 73 pixels in rows and 65 in columns, and 5
  // corners are counted twice: 73 + 65 - 5 = 133. A change to a run changes these numbers too.
  const std::map<std::uint32_t, int> counts = {{kGrey, 382}, {kOlive, 382}, {kBlack, 133}, {kSilver, 127}};
  EXPECT_EQ(Histogram(actual), counts);
}

TEST(CarvedStone, TilesWithoutASeam) {
  const Picture picture = Pixels(tk::DecodeBitmap(Resource("STONE")));
  // No run touches the first or last row, so only the checkerboard has to match between copies
  // stacked vertically.
  for (int x = 0; x < 32; ++x) {
    for (int y : {0, 31}) {
      EXPECT_EQ(picture[y][x], (x + y) % 2 ? kOlive : kGrey) << "plain checkerboard at " << x << ", " << y;
    }
  }
  // The lowest stroke runs out at the right and in again at the left.
  for (int x = 28; x < 34; ++x) {
    EXPECT_EQ(Tiled(picture, x, 25), kSilver) << "upper edge of the band at tiled column " << x;
  }
  for (int x = 28; x < 39; ++x) {
    EXPECT_EQ(Tiled(picture, x, 30), kBlack) << "lower edge of the band at tiled column " << x;
  }
  // The parity of the tiled coordinates can be used directly because 32 is even: moving on by one
  // copy leaves (x + y) % 2 unchanged.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const std::uint32_t color = Tiled(picture, x, y);
      if (color == kGrey || color == kOlive) {
        EXPECT_EQ(color, (x + y) % 2 ? kOlive : kGrey)
            << "checkerboard across the seams at " << x << ", " << y;
      }
    }
  }
}

// Coordinates doubled, so that the half-pixel centres and bands compare exactly in integers.
struct Shape {
  int x2, y2, inner2, outer2;
};
constexpr std::array<Shape, 4> kShapes = {
    {{5, 1, 12, 18}, {22, 22, 19, 21}, {44, 26, 13, 15}, {40, 52, 5, 7}}};

// Compares squares, so no root or rounding is involved, and both edges belong to the band. For
// {40, 52, 5, 7}, pixel (23, 26) has dx2 = 6 and dy2 = 0, and 25 <= 36 <= 49 puts it in the ring.
bool InBand(int dx2, int dy2, const Shape& shape) {
  const int d2 = dx2 * dx2 + dy2 * dy2;
  return d2 >= shape.inner2 * shape.inner2 && d2 <= shape.outer2 * shape.outer2;
}

TEST(Circles, IsItsDistanceRule) {
  Picture expected(32, std::vector<std::uint32_t>(32, kNavy));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      for (const Shape& shape : kShapes) {
        int dx2 = std::abs(2 * x - shape.x2);
        int dy2 = std::abs(2 * y - shape.y2);
        // Takes the shorter way round the tile, whose doubled width is 64. From x = 31 to the
        // centre at 5 the direct distance is 57, across the seam it is 7.
        dx2 = std::min(dx2, 64 - dx2);
        dy2 = std::min(dy2, 64 - dy2);
        if (InBand(dx2, dy2, shape)) expected[y][x] = kBlue;
      }
    }
  }
  const Picture actual = Pixels(tk::DecodeBitmap(Resource("CIRCLES")));
  ExpectSamePicture(expected, actual);
  // Adds up to 1024; pixels shared by two rings count once, since both would only paint them blue.
  const std::map<std::uint32_t, int> counts = {{kNavy, 775}, {kBlue, 249}};
  EXPECT_EQ(Histogram(actual), counts);
}

TEST(Circles, ThickRingIsWholeWhereFourCopiesMeet) {
  const Picture picture = Pixels(tk::DecodeBitmap(Resource("CIRCLES")));
  // The copy of the ring's centre inside the 2 x 2 repetition, measured without wrapping.
  const Shape ring{2 * 32 + 5, 2 * 32 + 1, 12, 18};
  int ringPixels = 0;
  // The doubled centre (69, 65) is pixel position (34.5, 32.5), and with a radius of 9 the ring
  // spans about 25 to 44 across and 23 to 42 down, inside this window.
  for (int y = 20; y < 46; ++y) {
    for (int x = 20; x < 50; ++x) {
      const int dx2 = 2 * x - ring.x2;
      const int dy2 = 2 * y - ring.y2;
      if (InBand(dx2, dy2, ring)) {
        ++ringPixels;
        EXPECT_EQ(Tiled(picture, x, y), kBlue) << "ring pixel at tiled " << x << ", " << y;
      }
    }
  }
  // Makes sure the loop really tested a ring: the band has an area of about pi x (81 - 36) = 141
  // pixels.
  EXPECT_GT(ringPixels, 100);
}

TEST(MainIcon, HasExactlyTheStoredForm) {
  const std::vector<std::uint8_t> bytes = Resource("MAINICON");
  // Directory header, one directory entry, information header, 16 palette entries, 32 rows of 16
  // bytes and 32 mask rows of 4 bytes: 766 in all. The image size of 744 checked below is this sum
  // without the first 22 bytes.
  ASSERT_EQ(bytes.size(), 6u + 16 + 40 + 64 + 512 + 128);
  EXPECT_EQ(Le(bytes, 0, 2), 0u) << "reserved";
  EXPECT_EQ(Le(bytes, 2, 2), 1u) << "type: icon";
  EXPECT_EQ(Le(bytes, 4, 2), 1u) << "one image";
  EXPECT_EQ(bytes[6], 32);
  EXPECT_EQ(bytes[7], 32);
  EXPECT_EQ(bytes[8], 16) << "colour count";
  EXPECT_EQ(Le(bytes, 10, 2), 1u) << "planes";
  EXPECT_EQ(Le(bytes, 12, 2), 4u) << "bits per pixel";
  EXPECT_EQ(Le(bytes, 14, 4), 744u) << "image size";
  EXPECT_EQ(Le(bytes, 18, 4), 22u) << "image offset";
  EXPECT_EQ(Le(bytes, 22, 4), 40u) << "information header size";
  EXPECT_EQ(Le(bytes, 26, 4), 32u);
  EXPECT_EQ(Le(bytes, 30, 4), 64u) << "height counts the image and its mask";
  EXPECT_EQ(Le(bytes, 36, 2), 4u);
  EXPECT_EQ(Le(bytes, 38, 4), 0u) << "uncompressed";
  // The mask is the last part of the file; a zero bit leaves its pixel opaque.
  for (std::size_t at = bytes.size() - 128; at < bytes.size(); ++at)
    EXPECT_EQ(bytes[at], 0) << "mask byte " << at;
}

TEST(MainIcon, IsItsThirtyTwoRowsFullyOpaque) {
  const std::vector<std::string> rows = {
      "kkkkkkkkkkkkkkkkkkkkkkkkkkssssgk", "kkkkkkkkkkkkkkkkkkkkkkkkkkgssskk",
      "kkkkkkkkkkkkkkgggkkkkkkkkkkggkkk", "kkkkkkkkkkkkkskkkgkkkkkkkkkkkkkk",
      "kkkkkkkkkkkkgggggggkkkkkkkkkkkkk", "kkkkkkkkkkkkgsssssgkkkkkkkkkkkkk",
      "kkkkkkkkkkkkgsssssgkkkkkkkkkkkkk", "kkkkkkkkkkkkkssssskkkkkkkkkkkkkk",
      "kkkkkskkkkkkkkgggkkkkkkkkkkkkkkk", "kkkkgggkkkkkkkkkkkkkkkkkkkkkkkkk",
      "kkkkgsssskkkkkkkkkkkkkkkkkkkkkkk", "kkkkksssgkkkkkkkkkkkkkkkkkkkkkkk",
      "kkkkkggkkkkkkkkkkkkkkkkkkkkkkkkk", "kkkgskkkkkkkkkkkkkkkkkkkkkkkkkkk",
      "kkksgggggkkkkkggkkkkkkkkkkkkkkkk", "kkksssssgkkkkggkgkkkskkkkkkkkkkk",
      "kkkgsssskkkkkgssgkkggggkkkkkkssk", "kkkkgssgkkkkkkggkkkgssssskkkkkgk",
      "kkkkkkkkkkkkkkkkkkkgsssssskkkkkk", "kkkkkkkkkkkkkkkkkkkksssssskkkkkk",
      "kkkkkkkkkkkkkkkkkkkkkgssgkkkkkkk", "kkkkkkkkkkkkkkkkkkkkgkkkkkkkkkkk",
      "kkkkkkkkkkkkkkkkkkkgggkkkkkkkkkk", "kkgkgkkkkkkkkkkkkwkkgkkkkkkkkkkk",
      "kkssskkkkkkkkkkkkwwkkkkkkkkkkkkk", "kkgsgkkkkkkkkkkkkkkkkkkkkkkkkkkk",
      "kkkkkkkkkkkkkkkkkkkkgkkkkkkkkkkk", "kkkkkkkkkkkkkkkkkkkksgkkkkkkkkkk",
      "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kkkkkkkkkkkkwkkkkkkkkkkkkkkkkkkk",
      "kkkkkkkkkkkkwwkkkkkkkkkkkkgskgkk", "kkkkkkkkkkkkkkkkkkkkkkkkkksggggk"};
  const ImageData icon = tk::DecodeIcon(Resource("MAINICON"));
  // Fatal, because the loops below index indices and rows as 32 x 32.
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  EXPECT_EQ(icon.bitsPerPixel, 4);
  const std::vector<std::uint32_t> standard16 = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  EXPECT_EQ(icon.palette, standard16);
  const Picture actual = Pixels(icon);
  ExpectSamePicture(FromLetters(rows, kLetters), actual);
  // Positions in the palette above: silver is entry 7 and grey entry 8. Indices are checked as
  // well as colours, so that the decoder's row order and unpacking of two pixels a byte are tested
  // directly.
  const std::map<char, int> letterIndex = {{'k', 0}, {'s', 7}, {'g', 8}, {'w', 15}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(icon.indices[y * 32 + x], letterIndex.at(rows[y][x])) << "index at " << x << ", " << y;
    }
  }
  // One entry for each pixel, no longer the 128 packed bytes of the file.
  ASSERT_EQ(icon.mask.size(), 1024u);
  int transparent = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x)
      transparent += icon.TransparentAt(x, y);
  }
  EXPECT_EQ(transparent, 0) << "the icon covers every pixel";
  EXPECT_EQ(Histogram(actual).at(kWhite), 6);
  // Accepts 861 to 880 black pixels out of 1024.
  EXPECT_NEAR(Histogram(actual).at(kBlack) / 1024.0, 0.85, 0.01);
}

}  // namespace
