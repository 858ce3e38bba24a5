/*
 * Drives a combo box on a form through a headless backend and checks its selection, the form's log
 * of handler calls and the drawn pixels. The list starts closed and focused on Bubbles (0),
 * followed by Carved Stone (1) and Circles (2), and the expected logs rest on that order. Input is
 * queued in the backend and takes effect when messages are processed. Tables supply the keys, the
 * wheel turns and the ways of losing the activation; single tests cover clicking, dragging,
 * hovering and drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ControlsRig.h"
#include "support/Colors.h"
#include "toolkit/forms/MessageBoxFlags.h"

namespace tk::test {
namespace {

constexpr std::uint32_t W = Rgb(clWindow), K = Rgb(cl3DDkShadow), kNavy = Rgb(clHighlight);

class Combo : public FormRig {
 protected:
  TComboBox& combo() { return *form->Combo; }
  // The centre of item `i` of the dropped list, in form coordinates.
  TPoint ItemCentre(int i) {
    // The rows start below the field and the list's 1-pixel frame and are 13 pixels high, so + 6
    // is a row's middle line. With a field 21 high, item 2 is at 21 + 1 + 26 + 6 = 54 below the
    // field's top. The sum holds only while the list drops downwards with item 0 in its first row.
    const TPoint o = combo().FormOrigin();
    return {o.x + 40, o.y + combo().Height() + 1 + i * 13 + 6};
  }
};

// Selecting from code is silent, and the table tests rely on it: they set a starting index and
// still expect a log that holds only the user's changes.
TEST_F(Combo, WritingItemIndexSelectsWithoutOnChange) {
  combo().SetItemIndex(2);
  EXPECT_EQ(combo().Text(), "Circles");
  combo().SetItemIndex(-1);
  EXPECT_EQ(combo().Text(), "");
  combo().SetItemIndex(7);
  EXPECT_EQ(combo().ItemIndex(), -1) << "an index past the items selects nothing";
  EXPECT_TRUE(form->log.empty());
}

// The keys are pressed in order from startIndex, and log lists the expected OnChange calls, so a
// key that changes nothing adds no entry. From 0, End, End, Home gives two entries, since the
// second End is already at index 2.
struct ChangeCase {
  const char* what;
  int startIndex;
  std::vector<std::uint16_t> keys;
  std::vector<std::string> log;
  int endIndex;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }
};

class ComboKeys : public Combo, public ::testing::WithParamInterface<ChangeCase> {};

// The letter search goes on after the selected item and wraps: from Bubbles, C, C, C visits 1, 2
// and 1 again. Arrows do not wrap, and from -1 Down lands on 0.
TEST_P(ComboKeys, RaiseOnChangeForEveryChangeOnly) {
  const ChangeCase& c = GetParam();
  combo().SetItemIndex(c.startIndex);
  for (std::uint16_t key : c.keys)
    Key(key);
  EXPECT_EQ(form->log, c.log);
  EXPECT_EQ(combo().ItemIndex(), c.endIndex);
}

const ChangeCase kChangeCases[] = {
    {"Down steps on, and Text already holds the new item", 0, {vk::Down}, {"change:Carved Stone"}, 1},
    {"Down at the last item changes nothing", 2, {vk::Down}, {}, 2},
    {"Up at the first item changes nothing", 0, {vk::Up}, {}, 0},
    {"Up steps back", 2, {vk::Up, vk::Up}, {"change:Carved Stone", "change:Bubbles"}, 0},
    {"Right and Left step like Down and Up",
     0,
     {vk::Right, vk::Left},
     {"change:Carved Stone", "change:Bubbles"},
     0},
    {"End and Home", 0, {vk::End, vk::End, vk::Home}, {"change:Circles", "change:Bubbles"}, 0},
    {"a first letter cycles through the items it starts",
     0,
     {'C', 'C', 'C'},
     {"change:Carved Stone", "change:Circles", "change:Carved Stone"},
     1},
    {"the letter of the selected item alone changes nothing", 0, {'B'}, {}, 0},
    {"a letter no item starts with changes nothing", 1, {'Z'}, {}, 1},
    {"Down with nothing selected takes the first", -1, {vk::Down}, {"change:Bubbles"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ComboKeys, ::testing::ValuesIn(kChangeCases));

enum class Before { Nothing, LastSelected, FocusOnAButton, Dropped, WindowDisabled };

struct WheelCase {
  const char* what;
  Before before;
  std::vector<int> notches;  // positive away from the user
  std::vector<std::string> log;
  int endIndex;
  friend void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.what; }
};

class ComboWheel : public Combo, public ::testing::WithParamInterface<WheelCase> {
 protected:
  // Turns the wheel with the pointer over the field, even when the list is dropped or the focus is
  // elsewhere, so those cases differ from the plain one by that state alone.
  void Wheel(int notches) {
    const TPoint at = CentreOf(combo());
    host.Backend().MouseWheel(Window(), at.x, at.y, notches);
    Application->ProcessMessages();
  }
};

TEST_P(ComboWheel, StepsTheSelectionOfTheFocusedClosedListANotchAnItem) {
  const WheelCase& c = GetParam();
  // None of these steps may raise OnChange, because the log is compared whole at the end.
  // LastSelected sets the index from code for that reason, and Tab moves the focus from the list
  // to More.
  switch (c.before) {
    case Before::Nothing:
      break;
    case Before::LastSelected:
      combo().SetItemIndex(2);
      break;
    case Before::FocusOnAButton:
      Key(vk::Tab);
      break;
    case Before::Dropped:
      Key(vk::F4);
      ASSERT_TRUE(combo().DroppedDown());
      break;
    case Before::WindowDisabled:
      form->SetEnabled(false);
      break;
  }
  for (int notches : c.notches)
    Wheel(notches);
  EXPECT_EQ(form->log, c.log);
  EXPECT_EQ(combo().ItemIndex(), c.endIndex);
}

const WheelCase kWheelCases[] = {
    {"a notch towards the user selects the next item", Before::Nothing, {-1}, {"change:Carved Stone"}, 1},
    {"each notch of a fast turn is a step of its own",
     Before::Nothing,
     {-2, -1},
     {"change:Carved Stone", "change:Circles"},
     2},
    {"a notch away from the user selects the item above",
     Before::LastSelected,
     {1},
     {"change:Carved Stone"},
     1},
    {"past either end changes nothing",
     Before::Nothing,
     {1, -3, -1},
     {"change:Carved Stone", "change:Circles"},
     2},
    {"a list without the focus ignores it", Before::FocusOnAButton, {-1}, {}, 0},
    {"a dropped list ignores it", Before::Dropped, {-1}, {}, 0},
    {"a disabled window ignores it", Before::WindowDisabled, {-1}, {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ComboWheel, ::testing::ValuesIn(kWheelCases));

// The list keeps the focus here and only the pointer is elsewhere. Together with the case of a
// focused button this shows that a step needs both the focus and the pointer on the list.
TEST_F(Combo, TheWheelOverAnotherControlLeavesTheListAlone) {
  const TPoint at = CentreOf(*form->More);
  host.Backend().MouseWheel(Window(), at.x, at.y, -1);
  Application->ProcessMessages();
  EXPECT_EQ(combo().ItemIndex(), 0);
  EXPECT_TRUE(form->log.empty());
  EXPECT_EQ(form->ActiveControl(), &combo());
}

TEST_F(Combo, ClickDropsTheWholeListAndAChoiceClosesIt) {
  Click(combo());
  ASSERT_TRUE(combo().DroppedDown());
  // Three rows of white with the selected one lit, right under the field.
  const TPoint o = combo().FormOrigin();
  // With the field 21 high, the frame's top is at 21, the rows fill 22 to 60 and the bottom is at
  // 21 + 39 + 1 = 61. Rows are sampled 10 pixels from the left edge, 30 left of the point that
  // ItemCentre gives.
  EXPECT_EQ(Screen().Pixel(o.x, o.y + 21), K) << "the list's frame";
  EXPECT_EQ(Screen().Pixel(ItemCentre(0).x - 30, ItemCentre(0).y), kNavy) << "the selected item is lit";
  EXPECT_EQ(Screen().Pixel(ItemCentre(1).x - 30, ItemCentre(1).y), W);
  EXPECT_EQ(Screen().Pixel(ItemCentre(2).x - 30, ItemCentre(2).y), W);
  EXPECT_EQ(Screen().Pixel(o.x, o.y + 21 + 3 * 13 + 1), K) << "the frame's bottom after the third item";

  ClickAt(ItemCentre(2).x, ItemCentre(2).y);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(form->log, std::vector<std::string>{"change:Circles"});
  EXPECT_TRUE(combo().Focused());
  EXPECT_NE(Screen().Pixel(ItemCentre(1).x - 30, ItemCentre(1).y), W) << "the list is gone from the screen";
}

TEST_F(Combo, ChoosingTheSelectedItemChangesNothing) {
  Click(combo());
  ClickAt(ItemCentre(0).x, ItemCentre(0).y);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_TRUE(form->log.empty());
  EXPECT_EQ(combo().ItemIndex(), 0);
}

TEST_F(Combo, EscapeAndAClickElsewhereCloseWithoutChange) {
  Click(combo());
  Key(vk::Escape);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(combo().ItemIndex(), 0);

  Click(combo());
  ASSERT_TRUE(combo().DroppedDown());
  // Closing the main form ends the program, so if the click reached CloseBtn, Terminated() would
  // turn true.
  Click(*form->CloseBtn);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_FALSE(Application->Terminated()) << "the click that closes the list goes no further";
  EXPECT_TRUE(form->log.empty());

  Click(combo());
  Click(combo());
  EXPECT_FALSE(combo().DroppedDown()) << "a second click on the field closes it";
}

TEST_F(Combo, EscapeClosesTheDroppedListBeforeTheCancelButtonTakesIt) {
  // As the cancel button, Less is pressed by Escape when nothing else takes the key, which the
  // second Escape shows.
  form->Less->SetCancel(true);
  Click(combo());
  Key(vk::Escape);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_TRUE(form->log.empty()) << "the first Escape only closes the list";
  Key(vk::Escape);
  EXPECT_EQ(form->log, std::vector<std::string>{"less"});
}

TEST_F(Combo, KeyboardDropsAndChooses) {
  Key(vk::F4);
  ASSERT_TRUE(combo().DroppedDown());
  Key(vk::Down);
  Key(vk::Down);
  // The second Down has already selected Circles, so Return closes the list without a third entry.
  Key(vk::Return);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(form->log, (std::vector<std::string>{"change:Carved Stone", "change:Circles"}));

  Key(vk::Down, ssAlt);
  ASSERT_TRUE(combo().DroppedDown());
  Key('B');
  Key(vk::Up, ssAlt);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(form->log, (std::vector<std::string>{"change:Carved Stone", "change:Circles", "change:Bubbles"}));

  Key(vk::F4);
  Key(vk::Tab);
  EXPECT_FALSE(combo().DroppedDown()) << "leaving the list closes it";
  EXPECT_EQ(combo().ItemIndex(), 0);
}

TEST_F(Combo, KeysInTheDroppedListChangeTheSelectionAtOnce) {
  Key(vk::F4);
  Key(vk::Down);
  EXPECT_EQ(form->log, std::vector<std::string>{"change:Carved Stone"}) << "OnChange comes with the key";
  EXPECT_EQ(combo().Text(), "Carved Stone");
  ASSERT_TRUE(combo().DroppedDown()) << "the list stays dropped";
  const TPoint row = ItemCentre(1);
  EXPECT_EQ(Screen().Pixel(row.x - 30, row.y), kNavy) << "the light follows the selection";
  EXPECT_EQ(Screen().Pixel(ItemCentre(0).x - 30, ItemCentre(0).y), W);
  // From Carved Stone the letter finds Circles, the last item, so the Down after it has nowhere to
  // go.
  Key('C');
  Key(vk::Down);
  EXPECT_EQ(form->log, (std::vector<std::string>{"change:Carved Stone", "change:Circles"}))
      << "Down at the last item changes nothing";
  Key(vk::Escape);
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(combo().Text(), "Circles") << "Escape keeps what the keys selected";
  EXPECT_EQ(form->log.size(), 2u);
}

TEST_F(Combo, HoveringOnlyMovesTheLight) {
  Click(combo());
  // Light and selection part here: the light goes to item 2 while ItemIndex stays 0 until Return.
  host.Backend().MouseMove(Window(), ItemCentre(2).x, ItemCentre(2).y);
  Application->ProcessMessages();
  EXPECT_EQ(combo().ItemIndex(), 0);
  EXPECT_TRUE(form->log.empty());
  Key(vk::Return);
  EXPECT_EQ(form->log, std::vector<std::string>{"change:Circles"}) << "Enter chooses the lit item";
}

TEST_F(Combo, PressDragAndReleaseChooses) {
  const TPoint field = CentreOf(combo());
  // The list drops on the press, before any release, so that one held drag can end on an item and
  // choose it.
  host.Backend().MouseDown(Window(), field.x, field.y);
  Application->ProcessMessages();
  ASSERT_TRUE(combo().DroppedDown());
  host.Backend().MouseMove(Window(), ItemCentre(1).x, ItemCentre(1).y);
  host.Backend().MouseUp(Window(), ItemCentre(1).x, ItemCentre(1).y);
  Application->ProcessMessages();
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(form->log, std::vector<std::string>{"change:Carved Stone"});
}

struct DeactivationCase {
  const char* what;
  std::function<void(HeadlessBackend&, TTestForm&)> moveAway;
  friend void PrintTo(const DeactivationCase& c, std::ostream* os) { *os << c.what; }
};

class ComboDeactivation : public Combo, public ::testing::WithParamInterface<DeactivationCase> {};

TEST_P(ComboDeactivation, TheDroppedListClosesWhenItsWindowLosesTheActivation) {
  BoxRecorder boxes(host.Backend(), IDOK);
  Click(combo());
  // The light is sent to item 2 so that it differs from the selected item 0: closing as Return
  // does would log change:Circles.
  host.Backend().MouseMove(Window(), ItemCentre(2).x, ItemCentre(2).y);
  ASSERT_TRUE(combo().DroppedDown());
  GetParam().moveAway(host.Backend(), *form);
  Application->ProcessMessages();
  EXPECT_FALSE(combo().DroppedDown());
  EXPECT_EQ(combo().ItemIndex(), 0) << "closing by deactivation chooses nothing, not even the lit item";
  // Only change entries are counted, since the access-key case also runs More's handler, which
  // logs an entry of its own.
  EXPECT_EQ(std::count_if(form->log.begin(), form->log.end(),
                          [](const std::string& e) { return e.starts_with("change"); }),
            0);
}

const DeactivationCase kDeactivationCases[] = {
    {"another program's window is activated",
     [](HeadlessBackend& b, TTestForm&) { b.ActivateOtherProgram(); }},
    {"a question is shown",
     [](HeadlessBackend&, TTestForm&) { Application->MessageBox("Sure?", "Test", MB_OK); }},
    {"a question is shown by a button's access key",
     [](HeadlessBackend& b, TTestForm& f) {
       // The key is only queued here; the box opens from More's handler once the test processes
       // messages, so the list has to close while a button press is being handled.
       f.duringMore = [] { Application->MessageBox("Sure?", "Test", MB_OK); };
       b.PressKey(f.Handle(), 'M', ssAlt);
     }},
    {"another of the program's windows is shown",
     [](HeadlessBackend&, TTestForm& f) {
       auto* other = new TForm(&f);
       other->SetClientWidth(50);
       other->SetClientHeight(40);
       other->Show();
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, ComboDeactivation, ::testing::ValuesIn(kDeactivationCases));

TEST_F(Combo, TheDroppedListStaysWhenItsWindowIsActivatedAgain) {
  Click(combo());
  host.Backend().UserActivate(Window());
  Application->ProcessMessages();
  EXPECT_TRUE(combo().DroppedDown());
}

TEST_F(Combo, DisabledListIgnoresTheUserAndGreysItsText) {
  combo().SetEnabled(false);
  Click(combo());
  EXPECT_FALSE(combo().DroppedDown());
  int grey = 0;
  const TPoint o = combo().FormOrigin();
  // The loops cover 15 rows of 97 pixels inside the field, starting 3 pixels in to stay off its
  // edge. More than 10 grey pixels are asked for, so a few stray ones do not pass as text.
  for (int y = 3; y < 18; ++y) {
    for (int x = 3; x < 100; ++x)
      grey += Screen().Pixel(o.x + x, o.y + y) == Rgb(clGrayText);
  }
  EXPECT_GT(grey, 10);
}

}  // namespace
}  // namespace tk::test
