#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccessibilityRig.h"
#include "toolkit/controls/Label.h"

namespace app::test {
namespace {

using Lines = std::vector<std::string>;

// The text of each line as a reader gets it, taken from the offsets the model gives.
Lines LineTexts(const Accessible& label) {
  const std::string text = label.Name();
  Lines lines;
  for (const TextLine& line : label.TextLines())
    lines.push_back(
        text.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.end - line.start)));
  return lines;
}

TEST_F(AccessibilityRig, AWrappedLabelReadsLineByLineWhereItIsDrawn) {
  AboutBox->Show();
  Application->ProcessMessages();
  for (tk::TLabel* label : {AboutBox->Copyright, AboutBox->Comments, AboutBox->ProductName}) {
    const Accessible object = Of(label);
    EXPECT_EQ(LineTexts(object), label->Lines()) << label->Name() << ": the lines as drawn";
    const TRect box = object.Extents();
    int top = box.top;
    for (const TextLine& line : object.TextLines()) {
      EXPECT_EQ(line.extents.top, top) << label->Name();
      EXPECT_EQ(line.extents.left, box.left) << label->Name();
      EXPECT_EQ(line.extents.Height(), label->Font().LineHeight());
      ASSERT_EQ(line.characters.size(), static_cast<std::size_t>(line.end - line.start));
      // The characters follow one another from the line's left to its right edge.
      int x = line.extents.left;
      for (const TRect& ch : line.characters) {
        EXPECT_EQ(ch.left, x);
        EXPECT_EQ(ch.top, line.extents.top);
        x = ch.right;
      }
      EXPECT_EQ(x, line.extents.right);
      top += label->Font().LineHeight();
    }
  }
  EXPECT_EQ(LineTexts(Of(AboutBox->Comments)).size(), 3u) << "the comment wraps to three lines";
}

TEST_F(AccessibilityRig, TheListIsLabelledByTheLabelBesideIt) {
  using Relations = std::vector<std::pair<Relation, Accessible>>;
  EXPECT_EQ(Of(Form1->Label1).Relations(), (Relations{{Relation::LabelFor, Of(Form1->WhichBitmap)}}));
  EXPECT_EQ(Of(Form1->WhichBitmap).Relations(), (Relations{{Relation::LabelledBy, Of(Form1->Label1)}}));
  EXPECT_TRUE(Of(Form1->Button1).Relations().empty());
  EXPECT_TRUE(Of(AboutBox->Comments).Relations().empty());
}

TEST_F(AccessibilityRig, ImagesAreDescribedInWords) {
  struct Case {
    tk::TImage* image;
    std::string description;
  };
  for (const Case& c : {Case{Form1->Bitmap, "Bubbles"}, Case{Form1->BmStone, "Carved Stone"},
                        Case{Form1->BmCircles, "Circles"}, Case{AboutBox->ProgramIcon, "Program icon"}}) {
    EXPECT_EQ(Of(c.image).Description(), c.description) << c.image->Name();
    EXPECT_EQ(Of(c.image).Name(), c.description) << c.image->Name();
  }
  EXPECT_EQ(Of(Form1->Button1).Description(), "");
}

TEST_F(AccessibilityRig, TheItemsShowOnlyWhileTheListIsDropped) {
  const Accessible list = Of(Form1->WhichBitmap).Children().at(0);
  for (const Accessible& item : list.Children())
    EXPECT_FALSE(item.States().Has(State::Showing)) << item.Name();
  Form1->WhichBitmap->SetDroppedDown(true);
  Changes();
  for (const Accessible& item : list.Children())
    EXPECT_TRUE(item.States().Has(State::Showing)) << item.Name();
  Form1->WhichBitmap->Choose(2);
  for (const Accessible& item : list.Children())
    EXPECT_FALSE(item.States().Has(State::Showing)) << item.Name() << ": chosen, the list closed";
}

}  // namespace
}  // namespace app::test
