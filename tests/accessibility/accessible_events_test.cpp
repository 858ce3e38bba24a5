/*
 * Drives the program by keys, clicks and direct calls on its controls, and checks which
 * accessibility events come of it and in what order. After each step a test calls Changes(), which
 * settles the message loop, updates the tracker and empties the shared event list. A test that
 * cares only for its next step therefore calls Changes() beforehand and drops the result. Events
 * are compared by role and name where the wording matters, and by object where identity or order
 * does.
 */
#include <algorithm>
#include <optional>

#include "accessibility/AccessibilityRig.h"

namespace app::test {
namespace {

using Type = AccessibleEvent::Type;

// All four fields must match in one event, so a change to the opposite value or on another object
// does not count. An empty list gives false.
bool HasStateChange(const std::vector<AccessibleEvent>& events, const Accessible& object, State state,
                    bool value) {
  return std::any_of(events.begin(), events.end(), [&](const AccessibleEvent& e) {
    return e.type == Type::StateChanged && e.object == object && e.state == state && e.value == value;
  });
}

// Returns the first match, or events.size() when there is none. In EXPECT_LT a missing event on
// the left therefore fails, but a missing one on the right passes, so the right-hand event needs
// its own check that it was reported.
std::size_t IndexOf(const std::vector<AccessibleEvent>& events, Type type, const Accessible& object) {
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].type == type && events[i].object == object) return i;
  return events.size();
}

// The first check also covers the Update() in the rig's constructor, since anything it reported
// would still be in the list.
TEST_F(AccessibilityRig, NothingIsReportedWhileNothingChanges) {
  EXPECT_TRUE(Changes().empty());
  Run(1s);
  EXPECT_TRUE(Changes().empty());
}

TEST_F(AccessibilityRig, TabReportsTheNewlyFocusedButtonAfterTheOldFocusLeft) {
  Key(vk::Tab);
  const auto events = Changes();
  EXPECT_EQ(Named(events, Type::Focused), (std::vector<std::string>{"push button 'Stretch more'"}));
  EXPECT_TRUE(HasStateChange(events, Of(Form1->WhichBitmap), State::Focused, false));
  // A reader must hear that the old control lost the focus before it hears of the new one.
  EXPECT_LT(IndexOf(events, Type::StateChanged, Of(Form1->WhichBitmap)),
            IndexOf(events, Type::Focused, Of(Form1->Button1)));
  // The first Changes() took the events of the forward Tab, so only the way back is seen here.
  Key(vk::Tab, ssShift);
  EXPECT_EQ(Named(Changes(), Type::Focused), (std::vector<std::string>{"combo box 'Bubbles'"}));
}

TEST_F(AccessibilityRig, TheAboutBoxComesActiveAndTheMainWindowGoesInsensitiveAndBack) {
  Click(*Form1->BitBtn2);
  auto events = Changes();
  EXPECT_EQ(Named(events, Type::WindowShown), (std::vector<std::string>{"dialog 'About Morvello'"}));
  EXPECT_EQ(Named(events, Type::WindowDeactivated), (std::vector<std::string>{"frame 'Morvello'"}));
  EXPECT_EQ(Named(events, Type::WindowActivated), (std::vector<std::string>{"dialog 'About Morvello'"}));
  EXPECT_EQ(Named(events, Type::Focused), (std::vector<std::string>{"push button 'OK'"}));
  EXPECT_TRUE(HasStateChange(events, Of(Form1), State::Sensitive, false));
  // The button's own enabled flag is untouched, yet it gets an event of its own because its window
  // stopped taking input.
  EXPECT_TRUE(HasStateChange(events, Of(Form1->Button3), State::Sensitive, false));
  EXPECT_LT(IndexOf(events, Type::WindowShown, Of(AboutBox)),
            IndexOf(events, Type::WindowActivated, Of(AboutBox)));

  // The key goes to the active window, which is now the About box, and closes it.
  Key(vk::Return);
  events = Changes();
  EXPECT_EQ(Named(events, Type::WindowHidden), (std::vector<std::string>{"dialog 'About Morvello'"}));
  EXPECT_LT(IndexOf(events, Type::WindowDeactivated, Of(AboutBox)),
            IndexOf(events, Type::WindowHidden, Of(AboutBox)));
  EXPECT_EQ(Named(events, Type::WindowActivated), (std::vector<std::string>{"frame 'Morvello'"}));
  EXPECT_TRUE(HasStateChange(events, Of(Form1), State::Sensitive, true));
}

TEST_F(AccessibilityRig, AnotherTextureRenamesTheImageAndChangesWhatItShows) {
  Form1->WhichBitmap->Choose(1);
  const auto events = Changes();
  // Sorted, so the order in which the two renames arrive does not matter.
  auto names = Named(events, Type::NameChanged);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"combo box 'Carved Stone'", "image 'Carved Stone'"}));
  EXPECT_EQ(Named(events, Type::VisibleDataChanged), (std::vector<std::string>{"image 'Carved Stone'"}));
  EXPECT_EQ(Named(events, Type::SelectionChanged), (std::vector<std::string>{"combo box 'Carved Stone'"}))
      << "a closed list is no place on the screen: the choice is the combo box's";
  for (const Accessible& item : Of(Form1->WhichBitmap).Children().at(0).Children())
    EXPECT_FALSE(HasStateChange(events, item, State::Showing, true))
        << "no item shows while the list is closed";
  // Child 0 of the combo box is its list. Going from item 0 to item 1 must give two events, one
  // for each item.
  const Accessible items = Of(Form1->WhichBitmap).Children().at(0);
  EXPECT_TRUE(HasStateChange(events, items.Children().at(1), State::Selected, true));
  EXPECT_TRUE(HasStateChange(events, items.Children().at(0), State::Selected, false));
}

// The image already shows Bubbles, so its name stays the same. The assignment alone has to raise
// the event, even though the new picture equals the old.
TEST_F(AccessibilityRig, TheSamePictureAgainStillTellsThatThePictureChanged) {
  Form1->Bitmap->Picture().Assign(Form1->BmBubbles->Picture());
  const auto events = Changes();
  EXPECT_TRUE(Named(events, Type::NameChanged).empty());
  EXPECT_EQ(Named(events, Type::VisibleDataChanged), (std::vector<std::string>{"image 'Bubbles'"}));
}

TEST_F(AccessibilityRig, TheQuestionIsAddedUnderTheApplicationAndRemovedWhenAnswered) {
  // Runs the image to its limit first, so that the later click on Button2 raises the question. The
  // Changes() after it drops the events of that run.
  Click(*Form1->Button4);
  Run(2s);
  Changes();
  const Accessible root = Accessible::Root(*Application);
  std::optional<Accessible> question;
  // Scheduled before the click, because the callback has to look at the open question and answer
  // it with 'N' before Click() returns.
  Screen().After(10ms, [&] {
    const auto asked = Changes();
    const auto added = std::find_if(asked.begin(), asked.end(), [&](const AccessibleEvent& e) {
      return e.type == Type::ChildAdded && e.parent == root;
    });
    ASSERT_NE(added, asked.end());
    question = added->object;
    EXPECT_EQ(added->object.Name(), "Stretch Error");
    // The main window and the About box, which is listed even while hidden, are children 0 and 1.
    EXPECT_EQ(added->index, 2);
    EXPECT_EQ(Named(asked, Type::WindowActivated), (std::vector<std::string>{"dialog 'Stretch Error'"}));
    EXPECT_EQ(Named(asked, Type::Focused), (std::vector<std::string>{"push button 'Yes'"}));
    EXPECT_TRUE(HasStateChange(asked, Of(Form1), State::Sensitive, false));
    Key('N');
  });
  Click(*Form1->Button2);
  // A failed ASSERT in the callback leaves only the callback. This one ends the test before
  // `question` is dereferenced.
  ASSERT_TRUE(question);

  const auto answered = Changes();
  const auto removed = std::find_if(answered.begin(), answered.end(), [&](const AccessibleEvent& e) {
    return e.type == Type::ChildRemoved && e.object == *question;
  });
  ASSERT_NE(removed, answered.end());
  EXPECT_EQ(removed->parent, root);
  // The dialog is gone, but the object kept from the callback still compares equal to the one in
  // the event.
  EXPECT_FALSE(removed->object.IsLive());
  EXPECT_EQ(Named(answered, Type::WindowActivated), (std::vector<std::string>{"frame 'Morvello'"}));
}

TEST_F(AccessibilityRig, AListenerThatStartsNowHearsTheActiveWindowAndItsFocus) {
  const auto told = Announcement();
  EXPECT_EQ(Named(told, Type::WindowActivated), (std::vector<std::string>{"frame 'Morvello'"}));
  EXPECT_EQ(Named(told, Type::Focused), (std::vector<std::string>{"combo box 'Bubbles'"}));
  EXPECT_TRUE(HasStateChange(told, Of(Form1->WhichBitmap), State::Focused, true));
  Key('A', ssAlt);
  // Drops the events of the About box opening, so the next Announcement() holds only what it tells
  // itself.
  Changes();
  EXPECT_EQ(Named(Announcement(), Type::Focused), (std::vector<std::string>{"push button 'OK'"}));
}

TEST_F(AccessibilityRig, AnotherProgramTakesTheFocusAndGivesItBack) {
  Screen().ActivateOtherProgram();
  auto events = Changes();
  EXPECT_EQ(Named(events, Type::WindowDeactivated), (std::vector<std::string>{"frame 'Morvello'"}));
  EXPECT_TRUE(HasStateChange(events, Of(Form1->WhichBitmap), State::Focused, false));
  EXPECT_TRUE(Named(Announcement(), Type::Focused).empty()) << "nothing is focused while away";
  // The focus must return to the control that had it before, not to the first one in the window.
  Screen().UserActivate(Form1->Handle());
  events = Changes();
  EXPECT_EQ(Named(events, Type::WindowActivated), (std::vector<std::string>{"frame 'Morvello'"}));
  EXPECT_EQ(Named(events, Type::Focused), (std::vector<std::string>{"combo box 'Bubbles'"}));
}

}  // namespace
}  // namespace app::test
