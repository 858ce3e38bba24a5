/*
 * Compares the painted form with exact positions and colours: control bounds, bevel lines, label
 * and list text, and the centring of glyph and caption. Points are given in a control's own
 * coordinates and shifted by its origin on the form. Text and glyphs are measured by the bounding
 * box or the column range of their pixels, so these tests rest on where ink lies and not on the
 * shape of single letters.
 */
#include <gtest/gtest.h>

#include "ControlsRig.h"
#include "support/Colors.h"
#include "toolkit/graphics/Font.h"

namespace tk::test {
namespace {

// The bevel roles, one letter each, and the roles of text and fields.
constexpr std::uint32_t W = Rgb(clBtnHighlight), F = Rgb(clBtnFace), S = Rgb(clBtnShadow),
                        K = Rgb(cl3DDkShadow);
constexpr std::uint32_t kText = Rgb(clWindowText), kField = Rgb(clWindow), kNavy = Rgb(clHighlight);

using Layout = FormRig;

// The bounding box of pixels of `color` inside a control, in its client coordinates.
TRect InkOf(const Framebuffer& fb, const TControl& control, std::uint32_t color, TRect within = {}) {
  const TPoint o = control.FormOrigin();
  // An empty area means the whole client area; callers pass a smaller one to keep borders or a
  // drop button out of the search. The result is empty if the colour does not occur, and its right
  // and bottom edges lie one past the last pixel found.
  if (within.IsEmpty()) within = control.ClientRect();
  TRect box;
  for (int y = within.top; y < within.bottom; ++y) {
    for (int x = within.left; x < within.right; ++x) {
      if (fb.Pixel(o.x + x, o.y + y) == color) box = box.Union({x, y, x + 1, y + 1});
    }
  }
  return box;
}

TEST_F(Layout, ControlsStandWhereTheDescriptionPutsThem) {
  struct Case {
    const TControl* control;
    TRect bounds;
  };
  // Right and bottom are exclusive: the list at 8,56 with size 153 by 21 ends at 161,77. Picture1
  // counts from the panel, not from the form.
  const Case cases[] = {
      {form->Panel1, {8, 8, 49, 49}},       {form->Picture1, {4, 4, 13, 13}},
      {form->Combo, {8, 56, 161, 77}},      {form->More, {8, 88, 83, 113}},
      {form->Less, {88, 88, 161, 113}},     {form->About, {8, 120, 161, 145}},
      {form->CloseBtn, {8, 152, 161, 177}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.control->BoundsRect(), c.bounds) << c.control->Name();
  // The description asks for 10 by 10, so a result of 114 by 13 shows that the size came from the
  // text.
  EXPECT_EQ(form->Label1->BoundsRect(), TRect::FromSize(56, 8, 114, 13))
      << "an auto-sized label takes its text's size";
}

TEST_F(Layout, BevelColoursOfPanelButtonsAndList) {
  struct Case {
    const char* what;
    const TControl* control;
    TPoint at;
    std::uint32_t color;
  };
  // The last pixel of a side is its size less one: 40 on the panel, 72 and 24 on Less, 152 on the
  // list. The list rows for the selection hold only while the list has the focus, as it does at
  // the start.
  const Case cases[] = {
      {"panel top-left highlight", form->Panel1, {0, 0}, W},
      {"panel left highlight", form->Panel1, {0, 20}, W},
      {"panel bottom shadow", form->Panel1, {20, 40}, S},
      {"panel right shadow", form->Panel1, {40, 20}, S},
      {"panel top-right corner is shadow", form->Panel1, {40, 0}, S},
      {"panel face inside the single bevel", form->Panel1, {1, 1}, F},
      {"button outer highlight", form->Less, {0, 10}, W},
      {"button inner face", form->Less, {1, 10}, F},
      {"button outer dark shadow", form->Less, {72, 10}, K},
      {"button inner shadow", form->Less, {71, 10}, S},
      {"button bottom dark shadow", form->Less, {30, 24}, K},
      {"button bottom inner shadow", form->Less, {30, 23}, S},
      {"list outer shadow", form->Combo, {0, 10}, S},
      {"list inner dark shadow", form->Combo, {1, 10}, K},
      {"list outer highlight", form->Combo, {152, 10}, W},
      {"list inner face", form->Combo, {151, 10}, F},
      {"list button highlight", form->Combo, {135, 10}, W},
      {"focused list selection", form->Combo, {20, 5}, kNavy},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelAt(*c.control, c.at.x, c.at.y), c.color)
        << c.what << " at " << c.at.x << "," << c.at.y << " of " << c.control->Name();
  }
}

TEST_F(Layout, LabelTextLiesInItsBoxOnTheParentsColour) {
  const TRect ink = InkOf(Screen(), *form->Label1, kText);
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.left, 0);
  EXPECT_LE(ink.right, 114);
  EXPECT_LE(ink.bottom, 13);
  EXPECT_GE(ink.Height(), 11);
  const TPoint o = form->Label1->FormOrigin();
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 114; ++x) {
      const std::uint32_t p = Screen().Pixel(o.x + x, o.y + y);
      // Allows just two colours, so smoothed letter edges or a background other than the parent's
      // would fail.
      ASSERT_TRUE(p == kText || p == F) << "label pixel " << x << "," << y << " is " << std::hex << p;
    }
  }
  EXPECT_EQ(Screen().Pixel(o.x + 114, o.y + 5), F) << "nothing drawn past the label";
}

TEST_F(Layout, ListShowsSelectedItemInWhiteOnNavyWhileFocused) {
  ASSERT_TRUE(form->Combo->Focused()) << "the first tab stop takes the focus";
  // With the focus the text is drawn in the field's white on navy, so white pixels are the letters
  // here. The area leaves out the border and the drop button, which have light pixels of their
  // own.
  const TRect white = InkOf(Screen(), *form->Combo, kField, {3, 3, 134, 18});
  EXPECT_FALSE(white.IsEmpty()) << "the selected item's text";
  EXPECT_LT(white.right, 134 / 2) << "left-aligned";
  // The button's triangle: 7 pixels wide at its top, black.
  const TRect triangle = InkOf(Screen(), *form->Combo, kText, {137, 4, 149, 17});
  EXPECT_EQ(triangle.Width(), 7);
  // Rows of 7, 5, 3 and 1 pixels fill a box 7 wide and 4 high.
  EXPECT_EQ(triangle.Height(), 4);

  Key(vk::Tab);
  EXPECT_TRUE(InkOf(Screen(), *form->Combo, kNavy).IsEmpty()) << "no selection colour without the focus";
  EXPECT_FALSE(InkOf(Screen(), *form->Combo, kText, {3, 3, 134, 18}).IsEmpty()) << "black text on white";
}

TEST_F(Layout, GlyphAndCaptionAreCentredTogetherFourPixelsApart) {
  for (TBitBtn* button : {form->About, form->CloseBtn}) {
    SCOPED_TRACE(button->Name());
    const TPoint o = button->FormOrigin();
    // Columns where the face is broken by anything but the caption's black ink: the glyph.
    const TFont& font = button->Font();
    // The ampersand marks the access key and is not drawn, so the width is measured on the caption
    // without it.
    const int textWidth =
        font.TextExtent(button->Caption() == "&About Morvello" ? "About Morvello" : "Close Morvello").width;
    const int total = TBitBtn::kGlyphSize + TBitBtn::kSpacing + textWidth;
    // The button is 153 wide with 2 pixels of edge on each side, leaving 149 for glyph, gap and
    // text. With a total of 100 the spare 49 halves to 24, so the glyph would start at column 26.
    const int glyphLeft = 2 + (149 - total) / 2;
    int firstGlyphColumn = -1;
    int lastGlyphColumn = -1;
    for (int x = 3; x < 150; ++x) {
      for (int y = 3; y < 22; ++y) {
        const std::uint32_t p = Screen().Pixel(o.x + x, o.y + y);
        // Leaves out the face, black ink and the dots of a focus rectangle. Black parts of the
        // glyph are skipped too, so the columns found can be narrower than the glyph.
        if (p != F && p != kText && p != Inverted(F)) {
          if (firstGlyphColumn < 0) firstGlyphColumn = x;
          lastGlyphColumn = x;
        }
      }
    }
    // Only bounds are checked, because the outermost glyph columns may hold nothing that counts.
    // If no column was found, the -1 fails here.
    EXPECT_GE(firstGlyphColumn, glyphLeft);
    EXPECT_LT(lastGlyphColumn, glyphLeft + TBitBtn::kGlyphSize);
    // The caption's ink starts at its pen position plus the first letter's left bearing.
    const TRect text = InkOf(Screen(), *button, kText, {glyphLeft + TBitBtn::kGlyphSize + 1, 3, 150, 22});
    EXPECT_GE(text.left, glyphLeft + TBitBtn::kGlyphSize + TBitBtn::kSpacing);
    EXPECT_LE(text.left, glyphLeft + TBitBtn::kGlyphSize + TBitBtn::kSpacing + 1);
    EXPECT_LE(text.right, glyphLeft + total);
    const int leftGap = glyphLeft - 2;
    const int rightGap = 151 - (glyphLeft + total);
    // An odd spare cannot be split evenly: a total of 100 leaves 24 on the left and 25 on the
    // right.
    EXPECT_LE(std::abs(leftGap - rightGap), 1) << "centred as a whole";
  }
}

TEST_F(Layout, PanelNeverDrawsItsCaption) {
  // No picture has been set, so any pixel in the text colour could only come from the caption.
  form->Panel1->SetCaption("Panel1");
  Application->ProcessMessages();
  EXPECT_TRUE(InkOf(Screen(), *form->Panel1, kText).IsEmpty());
}

}  // namespace
}  // namespace tk::test
