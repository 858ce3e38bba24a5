/*
 * Checks how system colour roles become RGB values, and how a canvas with a palette of its own
 * draws with them. The first test fixes the classic values, and the others draw through the
 * palette from UserColors. Button glyphs are drawn under both palettes and must follow the change,
 * while the message box icons must come out identical.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Glyphs.h"
#include "toolkit/graphics/Palette.h"
#include "toolkit/graphics/StylePainter.h"

namespace tk {
namespace {

TEST(Palette, TheClassicSchemeIsTheDefault) {
  const std::pair<TColor, std::uint32_t> cases[] = {
      {clBtnFace, 0xC0C0C0},    {clBtnShadow, 0x808080},     {clBtnHighlight, 0xFFFFFF},
      {cl3DDkShadow, 0x000000}, {clWindow, 0xFFFFFF},        {clWindowText, 0x000000},
      {clHighlight, 0x000080},  {clHighlightText, 0xFFFFFF}, {clGrayText, 0x808080},
      {clBtnText, 0x000000},
  };
  for (const auto& [role, rgb] : cases)
    EXPECT_EQ(Palette::Classic().Resolve(role), rgb) << std::hex << role;
  // A value without kSystemColorFlag is plain RGB and passes through unchanged. With the flag set
  // the remaining bits select a role.
  EXPECT_EQ(Palette::Classic().Resolve(0x123456), 0x123456u) << "a colour is itself";
  EXPECT_EQ(Palette::Classic().Resolve(kSystemColorFlag | 0x7F), 0u) << "an unknown role is black";
}

// A scheme where every role differs from the classic one.
Palette UserColors() {
  // Starting from the classic palette keeps the roles not set here, such as the window colours, at
  // their classic values. The five new values all differ, so mixing up two of these roles changes
  // a pixel.
  Palette colors = Palette::Classic();
  colors.Set(SysColor::BtnFace, 0x336699);
  colors.Set(SysColor::BtnShadow, 0x112233);
  colors.Set(SysColor::BtnHighlight, 0xAACCEE);
  colors.Set(SysColor::BtnText, 0xFFFF00);
  colors.Set(SysColor::Highlight, 0x008000);
  return colors;
}

TEST(Palette, ACanvasResolvesRolesThroughItsOwnPalette) {
  Framebuffer fb(3, 1);
  TCanvas canvas(fb, UserColors());
  canvas.SetPixel(0, 0, clBtnFace);
  canvas.HLine(1, 2, 0, clHighlight);
  // A plain RGB value must reach the buffer as it is, even though this canvas has a custom
  // palette.
  canvas.VLine(2, 0, 1, 0x010203);
  EXPECT_EQ(fb.Pixel(0, 0), 0x336699u);
  EXPECT_EQ(fb.Pixel(1, 0), 0x008000u);
  EXPECT_EQ(fb.Pixel(2, 0), 0x010203u);
}

TEST(Palette, ButtonGlyphsWearTheButtonColoursAndIconsKeepTheirOwn) {
  const Palette colors = UserColors();
  // These four colours are distinct, so the colour of a pixel in the classic drawing tells which
  // button role to expect in the other one.
  const std::set<std::uint32_t> classicButtonColours = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
  int mapped = 0;
  for (const ImageData* glyph : {&glyphs::Close(), &glyphs::Help()}) {
    Framebuffer classic(18, 18), user(18, 18);
    TCanvas classicCanvas(classic);
    TCanvas userCanvas(user, colors);
    StylePainter::Glyph(classicCanvas, 0, 0, *glyph, csEnabled);
    StylePainter::Glyph(userCanvas, 0, 0, *glyph, csEnabled);
    for (int y = 0; y < 18; ++y) {
      for (int x = 0; x < 18; ++x) {
        // Transparent pixels show only what the buffer held before, which says nothing about the
        // palette.
        if (glyph->TransparentAt(x, y)) continue;
        const std::uint32_t was = classic.Pixel(x, y);
        const std::uint32_t now = user.Pixel(x, y);
        if (!classicButtonColours.count(was)) {
          EXPECT_EQ(now, was) << "a colour of the art's own at " << x << "," << y;
          continue;
        }
        ++mapped;
        // Black maps to button text, 0x808080 to shadow, 0xC0C0C0 to face and white to highlight:
        // a classic 0x808080 pixel has to be 0x112233 under the user palette.
        const std::uint32_t expected = was == 0x000000   ? 0xFFFF00
                                       : was == 0x808080 ? 0x112233
                                       : was == 0xC0C0C0 ? 0x336699
                                                         : 0xAACCEE;
        EXPECT_EQ(now, expected) << x << "," << y;
      }
    }
  }
  // Guards against glyphs that hold none of the four colours, for which the loop would have
  // compared no mapped pixel.
  EXPECT_GT(mapped, 10);
  for (const ImageData* icon : {&glyphs::Question(), &glyphs::Error()}) {
    Framebuffer classic(32, 32), user(32, 32);
    TCanvas classicCanvas(classic);
    TCanvas userCanvas(user, colors);
    classicCanvas.Draw(0, 0, *icon);
    userCanvas.Draw(0, 0, *icon);
    EXPECT_EQ(classic.Pixels(), user.Pixels()) << "a message box icon has fixed colours";
  }
}

TEST(Palette, ADisabledGlyphIsEtchedInThePalettesShadowAndHighlight) {
  const Palette colors = UserColors();
  Framebuffer fb(19, 19, colors[SysColor::BtnFace]);
  TCanvas canvas(fb, colors);
  StylePainter::Glyph(canvas, 0, 0, glyphs::Help(), 0);
  std::set<std::uint32_t> seen(fb.Pixels().begin(), fb.Pixels().end());
  // Equality of the sets works both ways: face, shadow and highlight must each appear, and no
  // colour of the glyph's own may remain.
  EXPECT_EQ(seen, (std::set<std::uint32_t>{0x336699, 0x112233, 0xAACCEE}));
}

}  // namespace
}  // namespace tk
