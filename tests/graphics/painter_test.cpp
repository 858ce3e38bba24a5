/*
 * Checks the classic look that StylePainter gives to buttons, bevels, fields, disabled text and
 * glyphs, by painting into small framebuffers and reading colours back. Walk samples the rings
 * from the edges inward, and the tables spell out the expected sequence in the letters W, F, S and
 * K. Some buffers start as 0x123456, which is none of those four colours, so a pixel that was left
 * unpainted can be told apart.
 */
#include "toolkit/graphics/StylePainter.h"

#include "support/Colors.h"

#include <gtest/gtest.h>

#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/Glyphs.h"

namespace tk {
namespace {

using test::Rgb;

// The bevel roles, one letter each so that the tables below read as the rings they pin.
constexpr std::uint32_t W = Rgb(clBtnHighlight), F = Rgb(clBtnFace), S = Rgb(clBtnShadow),
                        K = Rgb(cl3DDkShadow);

// The colours met walking in from the top-left corner and from the bottom-right corner.
struct Rings {
  std::vector<std::uint32_t> fromTopLeft;
  std::vector<std::uint32_t> fromBottomRight;
};

// Takes one pixel per ring along the middle row, from the left and the right, then holds the
// middle column to the same colours. Index 0 is the outermost ring. The checks are EXPECT because
// ASSERT returns without a value and cannot be used in a function that returns one.
Rings Walk(const Framebuffer& fb, int depth) {
  Rings rings;
  for (int i = 0; i < depth; ++i) {
    rings.fromTopLeft.push_back(fb.Pixel(i, fb.Height() / 2));
    rings.fromBottomRight.push_back(fb.Pixel(fb.Width() - 1 - i, fb.Height() / 2));
  }
  // The top and bottom edges agree with the left and right ones.
  for (int i = 0; i < depth; ++i) {
    EXPECT_EQ(fb.Pixel(fb.Width() / 2, i), rings.fromTopLeft[i]) << "top ring " << i;
    EXPECT_EQ(fb.Pixel(fb.Width() / 2, fb.Height() - 1 - i), rings.fromBottomRight[i]) << "bottom ring " << i;
  }
  return rings;
}

TEST(StylePainter, PushButtonRingsByState) {
  struct Case {
    const char* name;
    TControlState state;
    std::vector<std::uint32_t> topLeft, bottomRight;
    TRect content;
  };
  // On a 75 x 25 button the normal content is the bounds less two pixels on each side, {2, 2, 73,
  // 23}. The default frame takes one more pixel per side, giving {3, 3, 72, 22}, and pressing
  // moves the content one pixel right and down, to {4, 4, 73, 23}.
  const Case cases[] = {
      {"normal", csEnabled, {W, F, F}, {K, S, F}, {2, 2, 73, 23}},
      {"pressed", csEnabled | csPressed, {K, S, F}, {W, F, F}, {3, 3, 74, 24}},
      {"default", csEnabled | csDefault, {K, W, F, F}, {K, K, S, F}, {3, 3, 72, 22}},
      {"default pressed", csEnabled | csDefault | csPressed, {K, S, F, F}, {K, S, F, F}, {4, 4, 73, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Framebuffer fb(75, 25, 0x123456);
    TCanvas canvas(fb);
    const TRect content = StylePainter::Button(canvas, fb.Bounds(), c.state);
    // The walk is as deep as the expected list is long, so both lists of a case must have the same
    // length.
    const Rings rings = Walk(fb, static_cast<int>(c.topLeft.size()));
    EXPECT_EQ(rings.fromTopLeft, c.topLeft);
    EXPECT_EQ(rings.fromBottomRight, c.bottomRight);
    EXPECT_EQ(content, c.content);
    // The light edge's far corners belong to the dark edge, as in the classic look.
    EXPECT_EQ(fb.Pixel(74, 0), c.bottomRight[0]);
    // Both corners take the first bottom-right colour, which is K in the normal state and W when
    // pressed.
    EXPECT_EQ(fb.Pixel(0, 24), c.bottomRight[0]);
  }
}

TEST(StylePainter, PanelBevels) {
  struct Case {
    const char* name;
    TBevelCut outer, inner;
    int width;
    std::vector<std::uint32_t> topLeft, bottomRight;
  };
  const Case cases[] = {
      {"raised outer", TBevelCut::bvRaised, TBevelCut::bvNone, 1, {W, F}, {S, F}},
      {"lowered outer, raised inner", TBevelCut::bvLowered, TBevelCut::bvRaised, 1, {S, W, F}, {W, S, F}},
      {"raised, two wide", TBevelCut::bvRaised, TBevelCut::bvNone, 2, {W, W, F}, {S, S, F}},
      {"none", TBevelCut::bvNone, TBevelCut::bvNone, 1, {F}, {F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Framebuffer fb(20, 20, F);
    TCanvas canvas(fb);
    TRect inside = StylePainter::Bevel(canvas, fb.Bounds(), c.outer, c.width);
    // The inner bevel starts from the rectangle the outer one returned. A cut of bvNone has to
    // hand its rectangle back unchanged, or the depth computed below would not match.
    inside = StylePainter::Bevel(canvas, inside, c.inner, c.width);
    const Rings rings = Walk(fb, static_cast<int>(c.topLeft.size()));
    EXPECT_EQ(rings.fromTopLeft, c.topLeft);
    EXPECT_EQ(rings.fromBottomRight, c.bottomRight);
    // The last entry of each list is the bare face, so there is one bevel pixel less than entries:
    // {S, W, F} means a depth of 2, which leaves {2, 2, 18, 18} of the 20 x 20 panel.
    const int depth = static_cast<int>(c.topLeft.size()) - 1;
    EXPECT_EQ(inside, fb.Bounds().Inflate(-depth, -depth));
  }
}

TEST(StylePainter, SunkenFieldIsWhiteInsideTwoRings) {
  Framebuffer fb(30, 21, F);
  TCanvas canvas(fb);
  const TRect inside = StylePainter::SunkenField(canvas, fb.Bounds());
  const Rings rings = Walk(fb, 3);
  // The buffer starts as F, so the W in third place shows that the interior itself was filled.
  EXPECT_EQ(rings.fromTopLeft, (std::vector<std::uint32_t>{S, K, W}));
  EXPECT_EQ(rings.fromBottomRight, (std::vector<std::uint32_t>{W, F, W}));
  EXPECT_EQ(inside, (TRect{2, 2, 28, 19}));
}

TEST(StylePainter, DropDownButtonCarriesASmallBlackTriangle) {
  for (TControlState state : {TControlState{csEnabled}, TControlState{csEnabled | csPressed}}) {
    Framebuffer fb(16, 17, 0x123456);
    TCanvas canvas(fb);
    StylePainter::DropDownButton(canvas, fb.Bounds(), state);
    int black = 0;
    TRect box;
    // The two outermost pixels on each side are skipped, because black in the button's edge would
    // be counted as part of the triangle.
    for (int y = 2; y < 15; ++y) {
      for (int x = 2; x < 14; ++x) {
        if (fb.Pixel(x, y) == K) {
          ++black;
          box = box.Union({x, y, x + 1, y + 1});
        }
      }
    }
    EXPECT_EQ(black, 7 + 5 + 3 + 1) << "state " << int(state);
    EXPECT_EQ(box.Width(), 7);
    EXPECT_EQ(box.Height(), 4);
    // With seven columns the middle one is left + 3, and since bottom is exclusive the last row is
    // bottom - 1.
    EXPECT_EQ(fb.Pixel(box.left + 3, box.bottom - 1), K) << "the point is at the bottom";
  }
}

TEST(StylePainter, DisabledTextIsGreyWithAWhiteCopyDownRight) {
  const TFont font;
  Framebuffer enabled(60, 15, F), disabled(60, 15, F);
  TCanvas e(enabled), d(disabled);
  StylePainter::Text(e, 2, 1, "Mi&n", font, clWindowText, csEnabled, true);
  // A state of 0 lacks csEnabled, so this is the disabled drawing of the same string at the same
  // place.
  StylePainter::Text(d, 2, 1, "Mi&n", font, clWindowText, 0, true);
  int ink = 0;
  // The scan stops one row and one column short so that (x + 1, y + 1) below stays inside the 60 x
  // 15 buffers.
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 59; ++x) {
      const std::uint32_t p = enabled.Pixel(x, y);
      // K serves as the text colour here because clWindowText resolves to the same black.
      ASSERT_TRUE(p == K || p == F);
      if (p != K) continue;
      ++ink;
      EXPECT_EQ(disabled.Pixel(x, y), S) << x << "," << y;
      // Where the pixel down and right is ink too, the grey text covers the white copy, so white
      // is expected only beyond the ink.
      if (enabled.Pixel(x + 1, y + 1) != K) {
        EXPECT_EQ(disabled.Pixel(x + 1, y + 1), W) << x + 1 << "," << y + 1;
      }
    }
  }
  EXPECT_GT(ink, 20);
}

TEST(StylePainter, GlyphsDrawWithTransparentBackground) {
  for (const ImageData* glyph : {&glyphs::Close(), &glyphs::Help()}) {
    ASSERT_EQ(glyph->width, 18);
    ASSERT_EQ(glyph->height, 18);
    Framebuffer fb(18, 18, 0x123456);
    TCanvas canvas(fb);
    StylePainter::Glyph(canvas, 0, 0, *glyph, csEnabled);
    int shown = 0;
    for (int y = 0; y < 18; ++y) {
      for (int x = 0; x < 18; ++x) {
        if (glyph->TransparentAt(x, y)) {
          EXPECT_EQ(fb.Pixel(x, y), 0x123456u);
        } else {
          ++shown;
          // The glyph's colour goes through the canvas palette first, since it may be a system
          // role and not a plain RGB value.
          EXPECT_EQ(fb.Pixel(x, y), canvas.Colors().Resolve(glyph->ColorAt(x, y)));
        }
      }
    }
    EXPECT_GT(shown, 40);
    EXPECT_EQ(fb.Pixel(0, 0), 0x123456u) << "the corner is background";
  }
  for (const ImageData* icon : {&glyphs::Question(), &glyphs::Error()}) {
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
  }
}

TEST(StylePainter, DisabledGlyphIsEtched) {
  // One pixel more than the 18 x 18 glyph in each direction leaves room for an etched copy set off
  // down and right.
  Framebuffer fb(19, 19, F);
  TCanvas canvas(fb);
  StylePainter::Glyph(canvas, 0, 0, glyphs::Help(), 0);
  int shadow = 0;
  for (std::uint32_t p : fb.Pixels()) {
    ASSERT_TRUE(p == F || p == S || p == W) << std::hex << p;
    shadow += p == S;
  }
  // The colour check alone would also pass on a blank buffer, so this demands that a real amount
  // of shadow was drawn.
  EXPECT_GT(shadow, 20);
}

}  // namespace
}  // namespace tk
