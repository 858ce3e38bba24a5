/*
 * Checks how the built-in font measures and draws text, by rendering short strings into small
 * in-memory framebuffers and examining the pixels. Sizes come from TFont::TextExtent and ink from
 * TCanvas::TextOut, and InkBox reduces a buffer to the rectangle that the text touched. Each
 * buffer starts filled with kFace, so a pixel of another value is ink. The last two tests need no
 * canvas and check line wrapping and UTF-8 decoding.
 */
#include "toolkit/graphics/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/FontFace.h"

#include "support/Colors.h"

namespace tk {
namespace {

constexpr std::uint32_t kFace = test::Rgb(clBtnFace);

// The bounding box of the pixels that differ from the background.
TRect InkBox(const Framebuffer& fb, std::uint32_t background) {
  // The default box must count as empty in Union, or the origin would be dragged into each result.
  // Right and bottom are exclusive: a single pixel at (5, 6) gives {5, 6, 6, 7}.
  TRect box;
  for (int y = 0; y < fb.Height(); ++y) {
    for (int x = 0; x < fb.Width(); ++x) {
      if (fb.Pixel(x, y) != background) box = box.Union({x, y, x + 1, y + 1});
    }
  }
  return box;
}

TEST(Font, ClassicFaceIsTheThirteenPixelStrike) {
  const TFont font;
  ASSERT_EQ(font.Name(), "MS Sans Serif");
  ASSERT_EQ(font.Height(), -11);
  EXPECT_EQ(font.LineHeight(), 13);
  EXPECT_EQ(font.Face().Ascent(), 11);
  EXPECT_EQ(font.TextExtent("Select bitmap to stretch:"), (TSize{114, 13}));
}

TEST(Font, LabelTextFitsItsLineBox) {
  const TFont font;
  Framebuffer fb(140, 20, kFace);
  TCanvas canvas(fb);
  canvas.TextOut(3, 4, "Select bitmap to stretch:", font, clWindowText);
  const TRect ink = InkBox(fb, kFace);
  // Ink stays inside the 114 x 13 line box, from its second column to its last, cap top to descender.
  EXPECT_GE(ink.left, 3);
  EXPECT_LE(ink.right, 3 + 114);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.bottom, 4 + 13);
  EXPECT_GT(ink.Width(), 105);
  EXPECT_GE(ink.Height(), 11) << "cap height plus the descender of the p";
  for (std::uint32_t p : fb.Pixels())
    ASSERT_TRUE(p == kFace || p == 0) << "monochrome text only";
}

TEST(Font, AccessKeyIsUnderlinedAndAmpersandsHidden) {
  const TFont font;
  Framebuffer fb(80, 13, kFace);
  TCanvas canvas(fb);
  // With the last argument true, a single ampersand marks the access key and takes no width, and a
  // doubled one measures as one. With false it is ordinary text.
  EXPECT_EQ(canvas.TextExtent("Stretch &more", font, true), font.TextExtent("Stretch more"));
  EXPECT_EQ(canvas.TextExtent("a&&b", font, true), font.TextExtent("a&b"));
  EXPECT_EQ(canvas.TextExtent("&x", font, false), font.TextExtent("&x"));

  canvas.TextOut(0, 0, "&mM", font, clWindowText, true);
  // The underline covers the advance of the m alone, columns 0 to m - 1, so the M after it must
  // leave row 12 untouched.
  const int m = font.TextExtent("m").width;
  // Row 12 is below the baseline: only the underline of the first letter is there.
  for (int x = 0; x < 80; ++x) {
    EXPECT_EQ(fb.Pixel(x, 12), x < m ? 0u : kFace) << "underline row at x " << x;
  }

  // The same letters without the marker leave row 12 bare, so the black found above comes from the
  // underline and not from the letters.
  Framebuffer plain(80, 13, kFace);
  TCanvas plainCanvas(plain);
  plainCanvas.TextOut(0, 0, "mM", font, clWindowText, false);
  for (int x = 0; x < 80; ++x)
    EXPECT_EQ(plain.Pixel(x, 12), kFace) << "no underline without an access key";
}

TEST(Font, TextIsClippedAndTakesItsColour) {
  const TFont font;
  Framebuffer fb(40, 13, kFace);
  TCanvas canvas(fb);
  canvas.SetClipRect({0, 0, 10, 13});
  canvas.TextOut(0, 0, "MMMMMM", font, clGrayText);
  const TRect ink = InkBox(fb, kFace);
  // Without this check a canvas that drew nothing at all would pass the clipping test.
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.right, 10);
  for (std::uint32_t p : fb.Pixels())
    ASSERT_TRUE(p == kFace || p == test::Rgb(clGrayText));
}

TEST(Font, EveryNameAndHeightDrawsTheBakedStrike) {
  const TFont classic;
  struct Case {
    std::string name;
    int height;
  };
  for (const Case& c : std::vector<Case>{{"MS Sans Serif", -13}, {"Arial", -11}, {"", 20}, {"x", -1000}}) {
    TFont font;
    font.SetName(c.name);
    font.SetHeight(c.height);
    // Comparing addresses shows that the very same face object is used, not merely one with equal
    // metrics.
    EXPECT_EQ(&font.Face(), &classic.Face()) << c.name << " " << c.height;
    EXPECT_EQ(font.TextExtent("Select bitmap to stretch:"), (TSize{114, 13})) << c.name << " " << c.height;
  }
}

TEST(Font, BoldIsWiderAndDarker) {
  TFont bold;
  bold.SetStyle(fsBold);
  const TFont regular;
  EXPECT_GT(bold.TextExtent("Morvello").width, regular.TextExtent("Morvello").width);
  const auto inked = [](const TFont& font) {
    Framebuffer fb(80, 13, kFace);
    TCanvas(fb).TextOut(0, 0, "Morvello", font, clWindowText);
    return std::count(fb.Pixels().begin(), fb.Pixels().end(), 0u);
  };
  EXPECT_GT(inked(bold), inked(regular));
}

TEST(Font, WrapBreaksAtSpacesAndCutsOverlongWords) {
  const TFont font;
  const int space = font.TextExtent(" ").width;
  const int word = font.TextExtent("stretch").width;
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  // The limit is inclusive: at 2 * word + space both words share a line, and one pixel less splits
  // them. Spaces at a break are dropped, empty text still gives one line, and a width of 1 still
  // places one character per line.
  const std::vector<Case> cases = {
      {"stretch stretch", 2 * word + space, {"stretch stretch"}},
      {"stretch stretch", 2 * word + space - 1, {"stretch", "stretch"}},
      {"stretch   stretch", word + 1, {"stretch", "stretch"}},
      {"a\nb", 500, {"a", "b"}},
      {"", 100, {""}},
      {"stretchstretch", word, {"stretch", "stretch"}},
      {"stretch", 1, {"s", "t", "r", "e", "t", "c", "h"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapText(c.text, font, c.width), c.lines) << c.text << " at " << c.width;
}

TEST(Font, NonAsciiTextIsDecodedAsUtf8) {
  std::size_t pos = 0;
  // C3 A9 encodes the first character, so the three calls consume 2, 1 and 1 bytes and pos ends at
  // 4.
  const std::string text = "\xC3\xA9x\xFF";
  EXPECT_EQ(NextCodePoint(text, pos), U'\u00E9');
  EXPECT_EQ(NextCodePoint(text, pos), U'x');
  EXPECT_EQ(NextCodePoint(text, pos), char32_t{0xFF}) << "a stray byte stands for itself";
  EXPECT_EQ(pos, text.size());
}

}  // namespace
}  // namespace tk
