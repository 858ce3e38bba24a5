/*
 * Encodes framebuffers with EncodePng and takes the bytes apart again with a separate reader, so
 * the writer is not checked against itself. Parse walks the chunks, joins the zlib data, unpacks
 * its stored blocks and leaves the scanlines in a Png, which the tests compare pixel by pixel with
 * the source. Parse appends to that Png, so each call needs a fresh one. The WritePng tests
 * compare the file on disk with EncodePng's result and check the error for a path that cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/PngWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as PNG and the zlib trailer store numbers. The first byte is
// widened to unsigned before its shift because 0x80 << 24 does not fit a signed int; the other
// shifts stay below 2^24. A read past the end throws from at().
std::uint32_t Big32(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 |
         bytes.at(at + 3);
}

// Bit by bit, unlike the writer's table, so that a wrong table cannot hide here.
std::uint32_t BitwiseCrc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Each round shifts out one bit and applies the polynomial only if that bit was 1: 0u - 1 is a
    // mask of all ones, 0u - 0 is zero.
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

struct Png {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes header;
  // The data of the IDAT chunks joined in file order, since one stream may be split between
  // several chunks.
  Bytes zlib;
  std::vector<std::string> chunkTypes;
  int storedBlocks = 0;
  Bytes scanlines;
};

// Checks the structure and every checksum as it goes; fails the test on the first fault.
void Parse(const Bytes& file, Png& png) {
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(file.size(), signature.size());
  ASSERT_TRUE(std::equal(signature.begin(), signature.end(), file.begin())) << "signature";
  std::size_t at = signature.size();
  while (at < file.size()) {
    // Even an empty chunk takes 12 bytes: 4 of length, 4 of type and 4 of CRC. The length may be
    // read only after this check, the data only after the next one.
    ASSERT_LE(at + 12, file.size()) << "chunk header beyond the file";
    const std::uint32_t length = Big32(file, at);
    ASSERT_LE(at + 12 + length, file.size()) << "chunk data beyond the file";
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    // The CRC covers the type and the data but not the length field, hence 4 + length bytes from
    // the type onwards.
    EXPECT_EQ(Big32(file, at + 8 + length), BitwiseCrc32(file.data() + at + 4, 4 + length))
        << "CRC of " << type;
    const Bytes data(file.begin() + at + 8, file.begin() + at + 8 + length);
    png.chunkTypes.push_back(type);
    if (type == "IHDR") png.header = data;
    if (type == "IDAT") png.zlib.insert(png.zlib.end(), data.begin(), data.end());
    at += 12 + length;
  }
  ASSERT_EQ(png.header.size(), 13u);
  png.width = Big32(png.header, 0);
  png.height = Big32(png.header, 4);

  const Bytes& z = png.zlib;
  ASSERT_GE(z.size(), 2u + 4u);
  EXPECT_EQ(z[0] & 0x0F, 8) << "deflate";
  // The two bytes read as one big-endian number must divide by 31: 0x78 0x01, for example, is
  // 30721 = 31 x 991.
  EXPECT_EQ((z[0] << 8 | z[1]) % 31, 0) << "zlib header check bits";
  EXPECT_EQ(z[1] & 0x20, 0) << "no preset dictionary";
  std::size_t pos = 2;
  bool last = false;
  while (!last) {
    // A stored block starts with 5 bytes: the final flag and the type in the low three bits of the
    // first, then LEN and NLEN, low byte first. Its data ends on a whole byte, so the next block
    // begins right behind it.
    ASSERT_LE(pos + 5, z.size()) << "block header beyond the stream";
    last = z[pos] & 1;
    ASSERT_EQ(z[pos] >> 1 & 3, 0) << "only stored blocks are expected";
    const unsigned length = z[pos + 1] | z[pos + 2] << 8;
    const unsigned complement = z[pos + 3] | z[pos + 4] << 8;
    ASSERT_EQ(length ^ 0xFFFF, complement) << "NLEN of block " << png.storedBlocks;
    ASSERT_LE(pos + 5 + length, z.size()) << "block data beyond the stream";
    png.scanlines.insert(png.scanlines.end(), z.begin() + pos + 5, z.begin() + pos + 5 + length);
    pos += 5 + length;
    ++png.storedBlocks;
  }
  ASSERT_EQ(pos + 4, z.size()) << "Adler-32 ends the stream";
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : png.scanlines) {
    // Reducing at every step keeps both sums below 65521, so b << 16 | a fits 32 bits. A single
    // byte 1 gives a = 2, b = 2 and the checksum 0x00020002.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(Big32(z, pos), b << 16 | a) << "Adler-32";
}

// The same seed gives the same picture in every run, so a failure can be repeated.
tk::Framebuffer Noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  tk::Framebuffer framebuffer(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      framebuffer.SetPixel(x, y, random() & 0xFFFFFF);
  }
  return framebuffer;
}

struct Size {
  int width;
  int height;
  int blocks;
};

void PrintTo(const Size& size, std::ostream* out) {
  *out << size.width << "x" << size.height << " in " << size.blocks << " blocks";
}

class PngEncoding : public testing::TestWithParam<Size> {};

TEST_P(PngEncoding, DecodesBackToTheFramebuffer) {
  const Size size = GetParam();
  const tk::Framebuffer framebuffer = Noise(size.width, size.height, 42);
  Png png;
  // A failed ASSERT inside Parse returns only from Parse; the wrapper stops the test before it
  // uses a half-filled Png.
  ASSERT_NO_FATAL_FAILURE(Parse(tk::EncodePng(framebuffer), png));
  EXPECT_EQ(png.chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(png.width, static_cast<std::uint32_t>(size.width));
  EXPECT_EQ(png.height, static_cast<std::uint32_t>(size.height));
  EXPECT_EQ(Bytes(png.header.begin() + 8, png.header.end()), (Bytes{8, 2, 0, 0, 0}))
      << "8-bit RGB, no interlace";
  EXPECT_EQ(png.storedBlocks, size.blocks);
  // One filter byte, then three bytes a pixel. At 200 x 330 that is 601 x 330 = 198,330 bytes:
  // three full blocks of 65,535 and 1,725 bytes in a fourth.
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(size.width);
  // Must hold before the loop, which reads the rows through a raw pointer.
  ASSERT_EQ(png.scanlines.size(), rowBytes * size.height);
  int wrong = 0;
  for (int y = 0; y < size.height; ++y) {
    const std::uint8_t* row = png.scanlines.data() + y * rowBytes;
    EXPECT_EQ(row[0], 0) << "filter of row " << y;
    for (int x = 0; x < size.width; ++x) {
      const std::uint32_t rgb = row[1 + 3 * x] << 16 | row[2 + 3 * x] << 8 | row[3 + 3 * x];
      // Differing pixels are all counted but only the first five reported; the total appears in
      // the check after the loop.
      if (rgb != framebuffer.Pixel(x, y) && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << ", " << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Sizes around the 65,535-byte limit of a stored block: (1 + 3 x 28) x 771 fills one block exactly,
// (1 + 3 x 21) x 1024 is one byte more.
INSTANTIATE_TEST_SUITE_P(Sizes, PngEncoding,
                         testing::Values(Size{1, 1, 1}, Size{3, 2, 1}, Size{28, 771, 1}, Size{21, 1024, 2},
                                         Size{200, 330, 4}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(PngEncoding, RefusesAnEmptyFramebuffer) {
  EXPECT_THROW(tk::EncodePng(tk::Framebuffer()), tk::Exception);
  EXPECT_THROW(tk::EncodePng(tk::Framebuffer(0, 5)), tk::Exception);
}

// An icon's mask becomes an alpha channel: transparent where the mask is set, opaque elsewhere, the
// colours kept under both.
TEST(PngEncoding, AMaskGivesRgbaTransparentWhereItIsSet) {
  const tk::Framebuffer framebuffer = Noise(3, 2, 7);
  // One byte a pixel in row order; the 255 checks that a set entry need not be exactly 1.
  const Bytes mask = {1, 0, 0, 0, 1, 255};
  Png png;
  ASSERT_NO_FATAL_FAILURE(Parse(tk::EncodePng(framebuffer, mask), png));
  EXPECT_EQ(Bytes(png.header.begin() + 8, png.header.end()), (Bytes{8, 6, 0, 0, 0})) << "8-bit RGBA";
  ASSERT_EQ(png.scanlines.size(), 2 * (1 + 4 * 3u));
  for (int y = 0; y < 2; ++y) {
    const std::uint8_t* row = png.scanlines.data() + y * (1 + 4 * 3);
    for (int x = 0; x < 3; ++x) {
      const std::uint8_t* pixel = row + 1 + 4 * x;
      EXPECT_EQ(static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]),
                framebuffer.Pixel(x, y));
      EXPECT_EQ(pixel[3], mask[y * 3 + x] ? 0 : 255) << "alpha of " << x << ", " << y;
    }
  }
}

TEST(PngEncoding, RefusesAMaskOfAnotherSize) {
  // Five mask entries for the six pixels of a 3 x 2 picture.
  EXPECT_THROW(tk::EncodePng(Noise(3, 2, 7), Bytes(5, 0)), tk::Exception);
}

TEST(WritePng, WritesTheEncodedBytes) {
  const tk::Framebuffer framebuffer = Noise(7, 5, 1);
  // The process id keeps test processes running side by side from writing the same file.
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("png_writer_test_" + std::to_string(::getpid()) + ".png");
  tk::WritePng(path, framebuffer);
  std::ifstream file(path, std::ios::binary);
  const Bytes written{std::istreambuf_iterator<char>(file), {}};
  file.close();
  std::filesystem::remove(path);
  EXPECT_EQ(written, tk::EncodePng(framebuffer));
}

TEST(WritePng, RaisesWhenTheFileCannotBeWritten) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "no such directory" / "a.png";
  // Caught by hand rather than with EXPECT_THROW, because the message is checked as well as the
  // type.
  try {
    tk::WritePng(path, Noise(2, 2, 1));
    ADD_FAILURE() << "wrote into a missing directory";
  } catch (const tk::Exception& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot write"), std::string::npos) << error.what();
  }
}

}  // namespace
