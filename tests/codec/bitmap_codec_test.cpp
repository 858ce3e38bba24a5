/*
 * Checks the bitmap and icon codec from both ends: images built from fixed seeds are encoded and
 * decoded back, and valid files are damaged byte by byte to see which error the decoder raises.
 * Poke and Peek edit header fields in place at fixed offsets, so the damage tables depend on the
 * exact layout of the small files they start from. Decoding faults must surface as EReadError,
 * while the encoders refuse inconsistent images with std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/BitmapCodec.h"

namespace {

using tk::ImageData;
using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as the file formats store numbers: 0x0203 with size 2 becomes 03 02.
// The size may be at most 4, the width of the value, and at() throws rather than let a write go
// past the end; the vector never grows.
void Poke(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes.at(at + i) = value >> (8 * i) & 0xFF;
}

// The inverse of Poke: it starts at the highest byte and shifts it up as the lower ones follow, so
// 03 02 reads as 0x0203.
std::uint32_t Peek(const Bytes& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | bytes.at(at + i);
  return value;
}

// The standard fixes the output of mt19937, so a seed gives the same picture on each run. At 24
// bits the palette size is ignored and the colours go into rgb; at other depths it must be above
// zero, because the indices are taken modulo it, which also keeps them inside the palette. The
// mask stays empty.
ImageData RandomImage(int width, int height, int bitsPerPixel, int paletteSize, unsigned seed) {
  std::mt19937 random(seed);
  ImageData image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = bitsPerPixel;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  if (bitsPerPixel == 24) {
    for (std::size_t i = 0; i < pixels; ++i)
      image.rgb.push_back(random() & 0xFFFFFF);
    return image;
  }
  for (int i = 0; i < paletteSize; ++i)
    image.palette.push_back(random() & 0xFFFFFF);
  for (std::size_t i = 0; i < pixels; ++i)
    image.indices.push_back(random() % paletteSize);
  return image;
}

struct Shape {
  int width;
  int height;
  int bitsPerPixel;
  int paletteSize;
};

// Becomes part of the test's name, such as 33x3_1bpp_2colours, so it may hold only letters, digits
// and underscores and must differ between shapes.
std::string Name(const Shape& shape) {
  return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "_" +
         std::to_string(shape.bitsPerPixel) + "bpp_" + std::to_string(shape.paletteSize) + "colours";
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// in its messages.
void PrintTo(const Shape& shape, std::ostream* out) {
  *out << Name(shape);
}

// Widths chosen so that rows end inside a byte and need padding to four bytes.
const Shape kShapes[] = {{1, 1, 1, 2},   {33, 3, 1, 2},  {7, 5, 4, 3},  {64, 2, 4, 16},
                         {5, 4, 8, 256}, {3, 7, 8, 200}, {3, 2, 24, 0}, {4, 1, 24, 0}};

class BitmapRoundTrip : public testing::TestWithParam<Shape> {};

TEST_P(BitmapRoundTrip, DecodingAnEncodedBitmapGivesItBack) {
  const Shape& shape = GetParam();
  const ImageData image = RandomImage(shape.width, shape.height, shape.bitsPerPixel, shape.paletteSize, 7);
  const Bytes bytes = tk::EncodeBitmap(image);
  // Rows are rounded up to whole groups of 32 bits. A row of 33 one-bit pixels gives (33 + 31) /
  // 32 * 4 = 8 bytes, so the 33 x 3 file has 14 + 40 + 8 + 24 = 86 bytes.
  const std::size_t stride = (shape.width * shape.bitsPerPixel + 31) / 32 * 4;
  EXPECT_EQ(bytes.size(), 14 + 40 + 4 * shape.paletteSize + stride * shape.height);
  EXPECT_EQ(tk::DecodeBitmap(bytes), image);
}

// A negative height marks a file whose first stored row is the top one. The test reverses the
// stored rows and negates the height, two changes that must cancel out in the decoded picture.
TEST_P(BitmapRoundTrip, TopDownRowsDecodeToTheSamePicture) {
  const Shape& shape = GetParam();
  const ImageData image = RandomImage(shape.width, shape.height, shape.bitsPerPixel, shape.paletteSize, 11);
  const Bytes bottomUp = tk::EncodeBitmap(image);
  Bytes topDown = bottomUp;
  const std::size_t rowsAt = Peek(bottomUp, 10, 4);
  // The rows run to the end of the file, so the division is exact: for 33 x 3 it is (86 - 62) / 3
  // = 8.
  const std::size_t stride = (bottomUp.size() - rowsAt) / shape.height;
  for (int r = 0; r < shape.height; ++r) {
    std::copy_n(bottomUp.begin() + rowsAt + (shape.height - 1 - r) * stride, stride,
                topDown.begin() + rowsAt + r * stride);
  }
  Poke(topDown, 22, static_cast<std::uint32_t>(-shape.height), 4);
  EXPECT_EQ(tk::DecodeBitmap(topDown), image);
}

TEST_P(BitmapRoundTrip, IconKeepsItsMask) {
  const Shape& shape = GetParam();
  ImageData image = RandomImage(shape.width, shape.height, shape.bitsPerPixel, shape.paletteSize, 13);
  std::mt19937 random(17);
  for (std::size_t i = 0; i < static_cast<std::size_t>(shape.width) * shape.height; ++i) {
    // One entry per pixel, 0 or 1, from a generator of its own, so that the mask does not follow
    // the pattern of the colours.
    image.mask.push_back(random() % 2);
  }
  EXPECT_EQ(tk::DecodeIcon(tk::EncodeIcon(image)), image);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BitmapRoundTrip, testing::ValuesIn(kShapes),
                         [](const auto& info) { return Name(info.param); });

// The palette sizes here are the full 2, 16 and 256 entries for 1, 4 and 8 bits, so clearing the
// count at offset 46 changes nothing else about the file.
TEST(DecodeBitmap, ZeroColoursUsedMeansTheFullPalette) {
  for (const Shape& shape : {Shape{9, 3, 1, 2}, Shape{9, 3, 4, 16}, Shape{9, 3, 8, 256}}) {
    const ImageData image = RandomImage(shape.width, shape.height, shape.bitsPerPixel, shape.paletteSize, 3);
    Bytes bytes = tk::EncodeBitmap(image);
    Poke(bytes, 46, 0, 4);
    EXPECT_EQ(tk::DecodeBitmap(bytes), image) << Name(shape);
  }
}

TEST(DecodeBitmap, SkipsTheColourHintOfATrueColourBitmap) {
  const ImageData image = RandomImage(5, 3, 24, 0, 5);
  const Bytes plain = tk::EncodeBitmap(image);
  // The two header blocks take 14 + 40 = 54 bytes. Two palette entries of 4 bytes go in behind
  // them, so the count becomes 2 and the rows start at 62; a decoder that ignored both would read
  // the hint as pixels.
  Bytes hinted(plain.begin(), plain.begin() + 54);
  hinted.insert(hinted.end(), {1, 2, 3, 0, 4, 5, 6, 0});
  hinted.insert(hinted.end(), plain.begin() + 54, plain.end());
  Poke(hinted, 46, 2, 4);
  Poke(hinted, 10, 54 + 8, 4);
  EXPECT_EQ(tk::DecodeBitmap(hinted), image);
}

// Five palette entries put the rows at 54 + 20 = 74, and the gap moves them to 84. Filler read as
// pixels would give index 14, beyond the five-entry palette.
TEST(DecodeBitmap, ReadsRowsAtTheirOffsetPastAGap) {
  const ImageData image = RandomImage(6, 4, 4, 5, 9);
  const Bytes plain = tk::EncodeBitmap(image);
  const std::size_t rowsAt = Peek(plain, 10, 4);
  Bytes gapped(plain.begin(), plain.begin() + rowsAt);
  gapped.insert(gapped.end(), 10, 0xEE);
  gapped.insert(gapped.end(), plain.begin() + rowsAt, plain.end());
  Poke(gapped, 10, rowsAt + 10, 4);
  EXPECT_EQ(tk::DecodeBitmap(gapped), image);
}

// A 4-bit, 4-colour 32 x 32 picture: palette at 54, rows at 70, 16 bytes a row.
Bytes SmallBitmap() {
  return tk::EncodeBitmap(RandomImage(32, 32, 4, 4, 1));
}

// One way to spoil a valid file. The description also becomes the test's name, and the message is
// a part of the error text that must appear.
struct Damage {
  const char* how;
  std::function<void(Bytes&)> apply;
  const char* message;
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.how;
}

// Passes only if the decoder throws EReadError with the given text somewhere in its message. Other
// exception types are not caught here and reach GoogleTest, which reports them as failures.
void ExpectReadError(const Bytes& bytes, const char* message,
                     const std::function<ImageData(const Bytes&)>& decode) {
  try {
    decode(bytes);
    ADD_FAILURE() << "decoded without an error; expected one containing \"" << message << "\"";
  } catch (const tk::EReadError& error) {
    EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
        << "message \"" << error.what() << "\" lacks \"" << message << "\"";
  }
}

// Offsets 10 to 46 are header fields. The huge picture needs 32768 * 4 / 8 = 16384 bytes a row,
// times 32768 rows = 536870912. The offset 0xFFFFFFF0 plus 512 bytes wraps to 496 in 32 bits,
// which would seem to fit in 582, so the sum needs more width. Rows are stored bottom-up with the
// left pixel in the high four bits: 0x52 at 70 puts index 5 at (0, 31), and 0x1F in the last byte,
// 581, puts 15 at (31, 0).
const Damage kBitmapDamage[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "file header truncated"},
    {"cut inside the file header", [](Bytes& b) { b.resize(10); }, "file header truncated"},
    {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, "not a bitmap file (wrong magic)"},
    {"cut inside the information header", [](Bytes& b) { b.resize(30); }, "information header truncated"},
    {"unknown header size", [](Bytes& b) { Poke(b, 14, 64, 4); },
     "information header size 64 is not supported"},
    {"OS/2 header", [](Bytes& b) { Poke(b, 14, 12, 4); }, "OS/2 bitmap headers are not supported"},
    {"header larger than the file", [](Bytes& b) { Poke(b, 14, 124, 4), b.resize(100); },
     "information header truncated"},
    {"zero width", [](Bytes& b) { Poke(b, 18, 0, 4); }, "width 0 is out of range"},
    {"negative width", [](Bytes& b) { Poke(b, 18, static_cast<std::uint32_t>(-5), 4); },
     "width -5 is out of range"},
    {"absurd width", [](Bytes& b) { Poke(b, 18, 0x7FFFFFFF, 4); }, "width 2147483647 is out of range"},
    {"zero height", [](Bytes& b) { Poke(b, 22, 0, 4); }, "height 0 is out of range"},
    {"most negative height", [](Bytes& b) { Poke(b, 22, 0x80000000u, 4); },
     "height -2147483648 is out of range"},
    {"huge sizes over small data", [](Bytes& b) { Poke(b, 18, 32768, 4), Poke(b, 22, 32768, 4); },
     "pixel rows truncated: needs 536870912 bytes at offset 70"},
    {"two planes", [](Bytes& b) { Poke(b, 26, 2, 2); }, "2 colour planes; only 1 is supported"},
    {"16 bits a pixel", [](Bytes& b) { Poke(b, 28, 16, 2); }, "16 bits per pixel is not supported"},
    {"RLE8", [](Bytes& b) { Poke(b, 30, 1, 4); }, "compression RLE8 is not supported"},
    {"RLE4", [](Bytes& b) { Poke(b, 30, 2, 4); }, "compression RLE4 is not supported"},
    {"bit fields", [](Bytes& b) { Poke(b, 30, 3, 4); }, "compression bitfields is not supported"},
    {"unknown compression", [](Bytes& b) { Poke(b, 30, 99, 4); }, "compression 99 is not supported"},
    {"palette too large for the depth", [](Bytes& b) { Poke(b, 46, 17, 4); },
     "palette of 17 entries is too large for 4 bits per pixel"},
    {"palette count that would overflow", [](Bytes& b) { Poke(b, 46, 0xFFFFFFFF, 4); },
     "palette of 4294967295 entries is too large"},
    {"cut inside the palette", [](Bytes& b) { b.resize(60); }, "palette truncated"},
    {"rows offset inside the palette", [](Bytes& b) { Poke(b, 10, 60, 4); },
     "pixel data offset 60 overlaps the headers and palette, which end at 70"},
    {"rows offset beyond the data", [](Bytes& b) { Poke(b, 10, 5000, 4); },
     "pixel rows truncated: needs 512 bytes at offset 5000, the data has 582"},
    {"rows offset that would overflow", [](Bytes& b) { Poke(b, 10, 0xFFFFFFF0, 4); }, "pixel rows truncated"},
    {"last row cut short", [](Bytes& b) { b.pop_back(); }, "pixel rows truncated"},
    {"palette index beyond the palette", [](Bytes& b) { b[70] = 0x52; },
     "palette index 5 at pixel (0, 31) is beyond the 4-entry palette"},
    {"index beyond the palette in the last pixel", [](Bytes& b) { b[70 + 16 * 31 + 15] = 0x1F; },
     "palette index 15 at pixel (31, 0) is beyond the 4-entry palette"},
};

class DamagedBitmap : public testing::TestWithParam<Damage> {};

TEST_P(DamagedBitmap, RaisesAReadErrorThatSaysWhatIsWrong) {
  Bytes bytes = SmallBitmap();
  // The offsets in the table hold for this layout alone, so a file of another size ends the test
  // before it is damaged.
  ASSERT_EQ(bytes.size(), 582u);
  GetParam().apply(bytes);
  ExpectReadError(bytes, GetParam().message, [](const Bytes& b) { return tk::DecodeBitmap(b); });
}

// GoogleTest accepts only letters, digits and underscores in a name, so "OS/2 header" becomes
// OS_2_header. Descriptions that differ in punctuation alone would collide. The cast is needed
// because isalnum is undefined for negative char values.
std::string DamageName(const testing::TestParamInfo<Damage>& info) {
  std::string name;
  for (const char* c = info.param.how; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedBitmap, testing::ValuesIn(kBitmapDamage), DamageName);

// A 32 x 32, 4-bit icon: directory 0-5, entry 6-21, header at 22, palette at 62, rows at 126, mask at 638.
Bytes SmallIcon() {
  ImageData image = RandomImage(32, 32, 4, 16, 2);
  // One zero per pixel, 32 * 32 = 1024; in the file they pack into 32 rows of 4 bytes, which ends
  // it at 638 + 128 = 766.
  image.mask.assign(1024, 0);
  return tk::EncodeIcon(image);
}

// The image takes 766 - 22 = 744 bytes, so a size of 745 is one too many and 740 cuts into the
// mask. With 400, the header and palette use 104 and leave 296 for rows that need 512. The offset
// 0xFFFFFFFF plus 744 wraps to 743 in 32 bits and would seem to lie inside the file. The header's
// height counts picture and mask together, 64 for 32 rows, so it must be even and positive.
const Damage kIconDamage[] = {
    {"empty", [](Bytes& b) { b.clear(); }, "icon directory truncated"},
    {"a cursor", [](Bytes& b) { Poke(b, 2, 2, 2); }, "not an icon file (wrong magic)"},
    {"reserved field set", [](Bytes& b) { Poke(b, 0, 1, 2); }, "not an icon file (wrong magic)"},
    {"no images", [](Bytes& b) { Poke(b, 4, 0, 2); }, "icon file holds no images"},
    {"more entries than the data holds", [](Bytes& b) { Poke(b, 4, 500, 2); },
     "icon directory entries truncated"},
    {"image offset beyond the data", [](Bytes& b) { Poke(b, 18, 9000, 4); }, "icon image truncated"},
    {"image size beyond the data", [](Bytes& b) { Poke(b, 14, 745, 4); }, "icon image truncated"},
    {"image offset that would overflow", [](Bytes& b) { Poke(b, 18, 0xFFFFFFFF, 4); },
     "icon image truncated"},
    {"PNG image", [](Bytes& b) { b[22] = 0x89, b[23] = 'P', b[24] = 'N', b[25] = 'G'; },
     "PNG-compressed icon images are not supported"},
    {"odd header height", [](Bytes& b) { Poke(b, 30, 63, 4); },
     "icon image height 63 is not twice a positive height"},
    {"negative header height", [](Bytes& b) { Poke(b, 30, static_cast<std::uint32_t>(-64), 4); },
     "icon image height -64 is not twice a positive height"},
    {"32 bits a pixel", [](Bytes& b) { Poke(b, 36, 32, 2); }, "32 bits per pixel is not supported"},
    {"mask cut short", [](Bytes& b) { Poke(b, 14, 740, 4); }, "transparency mask truncated"},
    {"rows cut short", [](Bytes& b) { Poke(b, 14, 400, 4); }, "pixel rows truncated"},
    {"palette smaller than the indices", [](Bytes& b) { Poke(b, 54, 8, 4); }, "-entry palette"},
};

class DamagedIcon : public testing::TestWithParam<Damage> {};

TEST_P(DamagedIcon, RaisesAReadErrorThatSaysWhatIsWrong) {
  Bytes bytes = SmallIcon();
  ASSERT_EQ(bytes.size(), 766u);
  GetParam().apply(bytes);
  ExpectReadError(bytes, GetParam().message, [](const Bytes& b) { return tk::DecodeIcon(b); });
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedIcon, testing::ValuesIn(kIconDamage), DamageName);

TEST(DecodeBitmap, NeverReadsPastAnyTruncationOfAValidFile) {
  for (const Bytes& whole : {SmallBitmap(), tk::EncodeBitmap(RandomImage(5, 3, 24, 0, 4))}) {
    // Stops one byte short of the whole file, which is valid. The rows come last, so even that cut
    // must fail.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      // A copy of exactly the cut length, so that the sanitizers see any read beyond it.
      const Bytes cut(whole.begin(), whole.begin() + size);
      EXPECT_THROW(tk::DecodeBitmap(cut), tk::EReadError) << "cut to " << size << " bytes";
    }
  }
}

TEST(DecodeIcon, NeverReadsPastAnyTruncationOfAValidFile) {
  const Bytes whole = SmallIcon();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const Bytes cut(whole.begin(), whole.begin() + size);
    EXPECT_THROW(tk::DecodeIcon(cut), tk::EReadError) << "cut to " << size << " bytes";
  }
}

// An icon file of several images, each taken from a one-image file.
Bytes IconOf(const std::vector<ImageData>& images) {
  Bytes directory = {0, 0, 1, 0, static_cast<std::uint8_t>(images.size()), 0};
  Bytes data;
  const std::size_t dataAt = 6 + 16 * images.size();
  for (const ImageData& image : images) {
    const Bytes single = tk::EncodeIcon(image);
    Bytes entry(single.begin() + 6, single.begin() + 22);
    // The offset must be taken before this image's data is appended. For two images the data
    // starts at 6 + 32 = 38; if the first takes 744 bytes, the second starts at 782.
    Poke(entry, 12, static_cast<std::uint32_t>(dataAt + data.size()), 4);
    directory.insert(directory.end(), entry.begin(), entry.end());
    data.insert(data.end(), single.begin() + 22, single.end());
  }
  directory.insert(directory.end(), data.begin(), data.end());
  return directory;
}

// RandomImage leaves the mask empty, but a decoded icon carries one; filling it with zeros lets
// the two compare equal.
ImageData Opaque(ImageData image) {
  image.mask.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  return image;
}

// Size decides before depth: the 48-pixel image loses although it has 24 bits. Among the 32-pixel
// ones the deeper wins whether it comes before or after the other, so taking simply the first or
// the last match would fail.
TEST(DecodeIcon, ChoosesTheDeepestThirtyTwoPixelImage) {
  const ImageData small = Opaque(RandomImage(16, 16, 8, 256, 1));
  const ImageData four = Opaque(RandomImage(32, 32, 4, 16, 2));
  const ImageData eight = Opaque(RandomImage(32, 32, 8, 256, 3));
  const ImageData large = Opaque(RandomImage(48, 48, 24, 0, 4));
  EXPECT_EQ(tk::DecodeIcon(IconOf({small, four, eight, large})), eight);
  EXPECT_EQ(tk::DecodeIcon(IconOf({small, eight, four})), eight);
  EXPECT_EQ(tk::DecodeIcon(IconOf({four, small})), four);
}

// The first image is both the smaller and the shallower one, so neither size nor depth can explain
// the choice.
TEST(DecodeIcon, FallsBackToTheFirstImageWhenNoneIsThirtyTwoPixels) {
  const ImageData small = Opaque(RandomImage(16, 16, 4, 16, 5));
  const ImageData large = Opaque(RandomImage(48, 48, 8, 256, 6));
  EXPECT_EQ(tk::DecodeIcon(IconOf({small, large})), small);
}

TEST(Encode, RefusesInconsistentImages) {
  // The base has 16 indices into 4 colours, so index 4 is the first one out of range, and 17
  // entries are one more than 4 bits can address.
  const ImageData valid = RandomImage(4, 4, 4, 4, 8);
  const std::vector<std::pair<const char*, std::function<void(ImageData&)>>> cases = {
      {"empty", [](ImageData& i) { i.width = 0; }},
      {"unsupported depth", [](ImageData& i) { i.bitsPerPixel = 2; }},
      {"palette too large", [](ImageData& i) { i.palette.resize(17); }},
      {"no palette", [](ImageData& i) { i.palette.clear(); }},
      {"too few indices", [](ImageData& i) { i.indices.pop_back(); }},
      {"index beyond the palette", [](ImageData& i) { i.indices[5] = 4; }},
      {"mask of the wrong size", [](ImageData& i) { i.mask.assign(3, 0); }},
      {"24-bit without pixels", [](ImageData& i) { i.bitsPerPixel = 24, i.palette.clear(); }},
  };
  // Shows that the undamaged image is accepted, so that the refusals below come from the damage.
  EXPECT_NO_THROW(tk::EncodeBitmap(valid));
  for (const auto& [how, damage] : cases) {
    // Each case starts from a fresh copy, so damage does not add up from one to the next.
    ImageData image = valid;
    damage(image);
    EXPECT_THROW(tk::EncodeBitmap(image), std::invalid_argument) << how;
    EXPECT_THROW(tk::EncodeIcon(image), std::invalid_argument) << how;
  }
}

}  // namespace
