// The pixels the X11 backend writes for each screen layout: the toolkit's 0x00RRGGBB encoded into the
// visual's channel masks, bits per pixel and byte order.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/backends/x11/PixelFormat.h"

namespace {

using tk::x11::PixelFormat;

struct FormatCase {
  const char* name;
  int depth;
  int bitsPerPixel;
  std::uint32_t red, green, blue;
  bool msbFirst;
  std::uint32_t rgb;
  std::vector<std::uint8_t> bytes;  // the pixel as the server reads it
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.name;
}

class PixelLayouts : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PixelLayouts, EncodeEachChannelIntoItsMask) {
  const FormatCase& c = GetParam();
  std::string why;
  const auto format = PixelFormat::Make(c.depth, c.bitsPerPixel, 32, c.msbFirst, c.red, c.green, c.blue, why);
  ASSERT_TRUE(format) << why;
  std::vector<std::uint8_t> out(c.bytes.size());
  format->ConvertRow(&c.rgb, 1, out.data());
  EXPECT_EQ(out, c.bytes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PixelLayouts,
    ::testing::Values(
        FormatCase{"24-bit", 24, 32, 0xFF0000, 0xFF00, 0xFF, false, 0x123456, {0x56, 0x34, 0x12, 0x00}},
        FormatCase{
            "24-bit, MSB first", 24, 32, 0xFF0000, 0xFF00, 0xFF, true, 0x123456, {0x00, 0x12, 0x34, 0x56}},
        FormatCase{"24-bit BGR", 24, 32, 0xFF, 0xFF00, 0xFF0000, false, 0x123456, {0x12, 0x34, 0x56, 0x00}},
        FormatCase{"24-bit packed", 24, 24, 0xFF0000, 0xFF00, 0xFF, false, 0x123456, {0x56, 0x34, 0x12}},
        // 5-6-5: white stays white, grey 0xC0 keeps its top bits.
        FormatCase{"16-bit white", 16, 16, 0xF800, 0x07E0, 0x001F, false, 0xFFFFFF, {0xFF, 0xFF}},
        FormatCase{"16-bit grey", 16, 16, 0xF800, 0x07E0, 0x001F, false, 0xC0C0C0, {0x18, 0xC6}},
        FormatCase{"15-bit grey", 15, 16, 0x7C00, 0x03E0, 0x001F, false, 0xC0C0C0, {0x18, 0x63}},
        // 10 bits a channel: the 8 bits repeated into the low bits, so white is all ones.
        FormatCase{
            "30-bit white", 30, 32, 0x3FF00000, 0xFFC00, 0x3FF, false, 0xFFFFFF, {0xFF, 0xFF, 0xFF, 0x3F}},
        FormatCase{
            "30-bit red", 30, 32, 0x3FF00000, 0xFFC00, 0x3FF, false, 0x800000, {0x00, 0x00, 0x20, 0x20}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(PixelLayouts, RowsArePaddedAsTheServerAsks) {
  std::string why;
  const auto format = PixelFormat::Make(16, 16, 32, false, 0xF800, 0x07E0, 0x001F, why);
  ASSERT_TRUE(format) << why;
  EXPECT_EQ(format->Stride(3), 8);  // 6 bytes of pixels, padded to 32 bits
  EXPECT_EQ(format->Stride(4), 8);
}

TEST(PixelLayouts, AreRefusedWhenTheyCannotHoldTheColours) {
  std::string why;
  EXPECT_FALSE(PixelFormat::Make(8, 8, 32, false, 0xE0, 0x1C, 0x03, why)) << "8 bits a pixel";
  EXPECT_FALSE(PixelFormat::Make(24, 32, 32, false, 0xF0F000, 0xFF00, 0xFF, why)) << "a mask in two runs";
  EXPECT_FALSE(PixelFormat::Make(24, 32, 32, false, 0, 0xFF00, 0xFF, why)) << "an empty mask";
  EXPECT_FALSE(why.empty());
}

}  // namespace
