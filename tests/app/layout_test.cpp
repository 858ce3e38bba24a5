/*
 * Pins the geometry of both windows to fixed numbers, looking the main window's controls up by
 * name and reading the About box's labels directly. The numbers are client coordinates that other
 * tests build on, such as the image's home square of 41 pixels at 56.
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using Layout = ProgramRig;

// One expected control. Bounds are relative to the control's parent, so Bitmap's 56 counts from
// Panel1's corner: 56 + 41 + 56 fills the panel's 153 pixels.
struct Placement {
  const char* name;
  TRect bounds;
  int tabOrder;  // -1: not a tab stop
};

TEST_F(Layout, MainWindowControlsSitWhereTheyBelong) {
  const Placement rows[] = {
      {"Panel1", TRect::FromSize(8, 8, 153, 153), -1},  {"Bitmap", TRect::FromSize(56, 56, 41, 41), -1},
      {"Label1", TRect::FromSize(8, 168, 114, 13), -1}, {"WhichBitmap", TRect::FromSize(8, 184, 153, 21), 1},
      {"Button1", TRect::FromSize(8, 216, 75, 25), 2},  {"Button2", TRect::FromSize(88, 216, 73, 25), 3},
      {"Button3", TRect::FromSize(8, 248, 75, 25), 4},  {"Button4", TRect::FromSize(88, 248, 73, 25), 5},
      {"BitBtn2", TRect::FromSize(8, 280, 153, 25), 6}, {"BitBtn1", TRect::FromSize(8, 312, 153, 25), 7},
  };
  for (const Placement& row : rows) {
    // A name that is not found, or is not a control, gives null here and ends the test before the
    // pointer is used.
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(row.name));
    ASSERT_NE(control, nullptr) << row.name;
    EXPECT_EQ(control->BoundsRect(), row.bounds) << row.name;
    // Null for a control that is not a windowed one; such a control passes when the row expects no
    // tab stop, but fails when the row gives a tab order.
    auto* win = dynamic_cast<TWinControl*>(control);
    if (row.tabOrder >= 0) {
      ASSERT_NE(win, nullptr) << row.name;
      EXPECT_TRUE(win->TabStop()) << row.name;
      EXPECT_EQ(win->TabOrder(), row.tabOrder) << row.name;
    } else if (win) {
      EXPECT_FALSE(win->TabStop()) << row.name;
    }
  }
}

TEST_F(Layout, AboutBoxLabelsTakeTheSizeOfTheirText) {
  EXPECT_EQ(AboutBox->ClientWidth(), 298);
  EXPECT_EQ(AboutBox->ClientHeight(), 213);
  EXPECT_EQ(AboutBox->ProductName->Height(), 13);
  // Measured with the label's own font instead of a fixed number, so the check follows the font's
  // metrics.
  EXPECT_EQ(AboutBox->ProductName->Width(), AboutBox->ProductName->Font().TextExtent("Morvello").width);
  EXPECT_EQ(AboutBox->Version->Caption(), "Version 1.0 Final");
  EXPECT_EQ(AboutBox->Copyright->Width(), 265) << "a wrapped auto-sized label keeps its width";
  EXPECT_EQ(AboutBox->Copyright->Lines().size(), 2u);
  // Two wrapped lines at the 13 pixels that one line takes above.
  EXPECT_EQ(AboutBox->Copyright->Height(), 26);
  EXPECT_EQ(AboutBox->Comments->BoundsRect(), TRect::FromSize(8, 112, 265, 41))
      << "a fixed label keeps its box";
  EXPECT_EQ(AboutBox->Comments->Lines().size(), 3u) << "the comments fill the three lines";
  EXPECT_EQ(AboutBox->OKButton->BoundsRect(), TRect::FromSize(111, 180, 75, 25));
}

}  // namespace
}  // namespace app::test
