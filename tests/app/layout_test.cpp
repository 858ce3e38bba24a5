// What the screenshots (screenshot_test.cpp) cannot show of the windows' layout: the keyboard's order
// through the controls, and the boxes of labels, which paint in the colour of the form behind them.
// Where a control's edges are drawn, its place and size are the screenshot's to check.
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using Layout = ProgramRig;

struct TabStop {
  const char* name;
  int tabOrder;  // -1: not a tab stop
};

TEST_F(Layout, TabGoesThroughTheMainWindowsControlsFromTopToBottom) {
  const TabStop rows[] = {
      {"Panel1", -1}, {"Bitmap", -1}, {"Label1", -1}, {"WhichBitmap", 1}, {"Button1", 2},
      {"Button2", 3}, {"Button3", 4}, {"Button4", 5}, {"BitBtn2", 6},     {"BitBtn1", 7},
  };
  for (const TabStop& row : rows) {
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(row.name));
    ASSERT_NE(control, nullptr) << row.name;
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

TEST_F(Layout, LabelsTakeTheSizeOfTheirText) {
  EXPECT_EQ(Form1->Label1->BoundsRect(), TRect::FromSize(8, 168, 114, 13));
  EXPECT_EQ(AboutBox->ProductName->Height(), 13);
  EXPECT_EQ(AboutBox->ProductName->Width(), AboutBox->ProductName->Font().TextExtent("Morvello").width);
  EXPECT_EQ(AboutBox->Copyright->Width(), 265) << "a wrapped auto-sized label keeps its width";
  EXPECT_EQ(AboutBox->Copyright->Height(), 26);
  EXPECT_EQ(AboutBox->Comments->BoundsRect(), TRect::FromSize(8, 112, 265, 41))
      << "a fixed label keeps its box";
}

}  // namespace
}  // namespace app::test
