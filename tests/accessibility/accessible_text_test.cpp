/*
 * Checks what accessible objects tell about text, names and focus against what the controls
 * themselves draw and hold. The label tests turn the model's offsets back into text and follow its
 * rectangles across the screen. The list tests keep one list object and ask it for its children
 * again after each change, so they see current states. The segment test needs no window, as it
 * works on a string and hand-made line offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AccessibilityRig.h"
#include "toolkit/accessibility/TextSegments.h"
#include "toolkit/controls/Label.h"

namespace app::test {
namespace {

using Lines = std::vector<std::string>;

// The text of each line as a reader gets it, taken from the offsets the model gives.
Lines LineTexts(const Accessible& label) {
  // Offsets count chars of Name() and exclude `end`: in "One two. Three" a line from 0 to 8 gives
  // "One two.". A start past the end of the text would make substr throw.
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
    // Runs down the label by one line height a line, so lines must touch: with a height of 13, the
    // third line has to start 26 below the box's top.
    int top = box.top;
    for (const TextLine& line : object.TextLines()) {
      EXPECT_EQ(line.extents.top, top) << label->Name();
      EXPECT_EQ(line.extents.left, box.left) << label->Name();
      EXPECT_EQ(line.extents.Height(), label->Font().LineHeight());
      // One rectangle is expected for each char of the line, spaces included. Without this the
      // walk below could pass on a list that is too short.
      ASSERT_EQ(line.characters.size(), static_cast<std::size_t>(line.end - line.start));
      // The characters follow one another from the line's left to its right edge.
      int x = line.extents.left;
      for (const TRect& ch : line.characters) {
        EXPECT_EQ(ch.left, x);
        EXPECT_EQ(ch.top, line.extents.top);
        x = ch.right;
      }
      // The last character must end exactly at the line's right edge. For a line without
      // characters `x` is still the left edge, so the line would have to be of zero width.
      EXPECT_EQ(x, line.extents.right);
      top += label->Font().LineHeight();
    }
  }
  EXPECT_EQ(LineTexts(Of(AboutBox->Comments)).size(), 3u) << "the comment wraps to three lines";
}

// The relation has to be told from both ends, and comparing whole vectors also rules out further
// relations. A control without a partner has an empty list.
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
  // The texture holders are not visible on the form, yet they are described like the image on
  // show. For images the name and the description are the same text.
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
  // Called only to let the loop settle; the events are dropped.
  Changes();
  for (const Accessible& item : list.Children())
    EXPECT_TRUE(item.States().Has(State::Showing)) << item.Name();
  // No loop pass follows, so the items' states must be right as soon as Choose() returns.
  Form1->WhichBitmap->Choose(2);
  for (const Accessible& item : list.Children())
    EXPECT_FALSE(item.States().Has(State::Showing)) << item.Name() << ": chosen, the list closed";
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

TEST(TextSegments, WordsSentencesAndLinesAsReadersWalkThem) {
  // "One two. Three" drawn as two lines: "One two." and "Three".
  const std::string text = "One two. Three";
  // The space at offset 8, where the text broke, lies in neither line.
  std::vector<TextLine> lines(2);
  lines[0].start = 0;
  lines[0].end = 8;
  lines[1].start = 9;
  lines[1].end = 14;
  const TextSegments segments(text, lines);
  struct Case {
    const char* what;
    TextRange got;
    TextRange expected;
  };
  // At() gives the unit that holds an offset, Before() and After() its neighbours. Start units run
  // from one start to the next: words start at 0, 4 and 9, so offset 1 gives 0 to 4, with the
  // trailing space. End units run from one end to the next: words end at 3, 8 and 14, so offset 5
  // gives 3 to 8, with the leading space. Where there is no neighbour the range is empty and sits
  // at that edge of the text, 0 or 14. Punctuation counts as part of its word.
  const Case cases[] = {
      {"a word with the spaces after it", segments.At(1, TextUnit::WordStart), {0, 4}},
      {"the word after", segments.After(1, TextUnit::WordStart), {4, 9}},
      {"nothing before the first", segments.Before(1, TextUnit::WordStart), {0, 0}},
      {"from a word's end to the next", segments.At(5, TextUnit::WordEnd), {3, 8}},
      {"the word itself", segments.Word(5), {4, 8}},
      {"the spaces between two words", segments.Word(3), {3, 4}},
      {"a sentence to the next one's start", segments.At(2, TextUnit::SentenceStart), {0, 9}},
      {"the last sentence", segments.After(2, TextUnit::SentenceStart), {9, 14}},
      {"a sentence up to its full stop", segments.Sentence(2), {0, 8}},
      {"a line to the next one's start", segments.At(3, TextUnit::LineStart), {0, 9}},
      {"the space where the line broke goes with its line", segments.At(8, TextUnit::LineStart), {0, 9}},
      {"the last line, from the end of the text", segments.At(14, TextUnit::LineStart), {9, 14}},
      {"a line as drawn", segments.Line(10), {9, 14}},
      {"nothing after the last line", segments.After(10, TextUnit::LineStart), {14, 14}},
      {"a character", segments.At(4, TextUnit::Character), {4, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.start, c.expected.start) << c.what;
    EXPECT_EQ(c.got.end, c.expected.end) << c.what;
  }
  // Empty text without lines must give a default range, though offset 0 is then already the end.
  const TextSegments empty("", {});
  EXPECT_EQ(empty.At(0, TextUnit::WordStart), TextRange{});
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

TEST_F(AccessibilityRig, InTheDroppedListTheHighlightedItemHasTheFocus) {
  Key(vk::Down, ssAlt);
  ASSERT_TRUE(Form1->WhichBitmap->DroppedDown());
  // Drops the events of the list opening, so the Focused event below comes from the second Down
  // alone.
  Changes();
  Key(vk::Down);
  const auto events = Changes();
  EXPECT_EQ(Named(events, AccessibleEvent::Type::Focused), (Lines{"list item 'Carved Stone'"}));
  Key(vk::Escape);
  const auto closed = Changes();
  ASSERT_EQ(Named(closed, AccessibleEvent::Type::Focused).size(), 1u);
  // Compared by object rather than by name, since the combo box's name follows its chosen item.
  EXPECT_TRUE(std::any_of(closed.begin(), closed.end(), [&](const AccessibleEvent& e) {
    return e.type == AccessibleEvent::Type::Focused && e.object == Of(Form1->WhichBitmap);
  })) << "closed, the combo box has the keyboard again";
  for (const Accessible& item : Of(Form1->WhichBitmap).Children().at(0).Children())
    EXPECT_FALSE(item.States().Has(State::Focused)) << item.Name();
}

}  // namespace
}  // namespace app::test
