/*
 * Drives the whole program on a headless screen through simulated keys, clicks and activation
 * changes, and checks the modal About box against the main window beneath it. The tests open the
 * box with Alt+A, its button or a direct Show, then look at visibility, enabled state, focus and
 * position. Opening must disable Form1, and closing must enable it, activate it and give the focus
 * back to the control that had it.
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;
using AboutBoxRoundTrip = ProgramRig;

TEST_F(AboutBoxRoundTrip, AltAOpensItOverADisabledMainWindowWithTheFocusOnOk) {
  Key('A', ssAlt);
  EXPECT_TRUE(AboutBox->Visible());
  EXPECT_FALSE(Form1->Enabled());
  EXPECT_TRUE(AboutBox->Active());
  EXPECT_EQ(AboutBox->ActiveControl(), AboutBox->OKButton);
  EXPECT_EQ(Screen().ActiveWindow(), AboutBox->Handle());
}

TEST_F(AboutBoxRoundTrip, EveryWayOfClosingEnablesAndActivatesTheMainWindow) {
  struct Way {
    const char* what;
    // The action takes the fixture as an argument because these lambdas capture nothing, and the
    // loop hands them *this.
    std::function<void(AboutBoxRoundTrip&)> close;
  };
  const Way ways[] = {
      {"Enter", [](AboutBoxRoundTrip& t) { t.Key(vk::Return); }},
      {"Space", [](AboutBoxRoundTrip& t) { t.Key(vk::Space); }},
      {"a click on OK", [](AboutBoxRoundTrip& t) { t.Click(*AboutBox->OKButton); }},
      {"the close box",
       [](AboutBoxRoundTrip& t) {
         t.Screen().CloseRequest(AboutBox->Handle());
         Application->ProcessMessages();
       }},
  };
  // The ways run one after another in the same program, so each must leave the main window able to
  // open the box again; the ASSERT ends the test at the first one that does not.
  for (const Way& way : ways) {
    Key('A', ssAlt);
    ASSERT_TRUE(AboutBox->Visible()) << way.what;
    way.close(*this);
    EXPECT_FALSE(AboutBox->Visible()) << way.what;
    EXPECT_TRUE(Form1->Enabled()) << way.what;
    EXPECT_TRUE(Form1->Active()) << way.what;
    EXPECT_EQ(Form1->ActiveControl(), Form1->WhichBitmap) << way.what << ": the focus comes back";
  }
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(AboutBoxRoundTrip, EscapeLettersArrowsAndEnterWithAModifierLeaveItOpen) {
  Key('A', ssAlt);
  Key(vk::Escape);
  Key('O');
  Key(vk::Tab);
  Key(vk::Right);
  Key(vk::Up);
  for (const TShiftState shift : {ssShift, ssCtrl, ssAlt})
    Key(vk::Return, shift);
  EXPECT_TRUE(AboutBox->Visible());
  EXPECT_FALSE(Form1->Enabled());
  EXPECT_EQ(AboutBox->ActiveControl(), AboutBox->OKButton);
}

TEST_F(AboutBoxRoundTrip, TheMainWindowIgnoresInputWhileTheBoxIsOpen) {
  Key('A', ssAlt);
  // These keys go straight to the disabled window. One step of growth would turn Square(56, 41)
  // into Square(55, 43), so unchanged bounds show that Alt+M did nothing.
  KeyTo(*Form1, 'M', ssAlt);
  KeyTo(*Form1, 'C', ssAlt);
  Click(*Form1->Button1);
  EXPECT_EQ(ImageBounds(), Square(56, 41));
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(AboutBox->Active());
}

TEST_F(AboutBoxRoundTrip, ClickingTheDisabledMainWindowDoesNotMakeItActive) {
  Key('A', ssAlt);
  Screen().UserActivate(Form1->Handle());
  Application->ProcessMessages();
  EXPECT_TRUE(AboutBox->Active());
  EXPECT_EQ(Screen().ActiveWindow(), AboutBox->Handle()) << "the About box takes the activation back";
}

TEST_F(AboutBoxRoundTrip, BackFromAnotherProgramByTheDisabledMainWindowTheBoxIsActiveAgain) {
  Key('A', ssAlt);
  Screen().ActivateOtherProgram();
  Application->ProcessMessages();
  EXPECT_FALSE(AboutBox->Active());
  EXPECT_EQ(Application->ActiveForm(), nullptr);
  Screen().UserActivate(Form1->Handle());
  Application->ProcessMessages();
  EXPECT_TRUE(AboutBox->Active());
  EXPECT_EQ(Screen().ActiveWindow(), AboutBox->Handle());
  Key(vk::Return);
  EXPECT_FALSE(AboutBox->Visible()) << "its OK button answers Enter again";
  EXPECT_TRUE(Form1->Active());
}

TEST_F(AboutBoxRoundTrip, AnAnimationGoesOnBehindTheBox) {
  Key('X', ssAlt);
  Run(50ms);
  Key('A', ssAlt);
  Run(1s);
  EXPECT_EQ(ImageBounds(), Square(2, 149));
  EXPECT_FALSE(Form1->TimerMax->Enabled());
  EXPECT_TRUE(AboutBox->Visible());
}

TEST_F(AboutBoxRoundTrip, AMouseClickOnTheAboutButtonGetsTheFocusBackAfterwards) {
  Click(*Form1->BitBtn2);
  ASSERT_TRUE(AboutBox->Visible());
  Key(vk::Return);
  EXPECT_EQ(Form1->ActiveControl(), Form1->BitBtn2);
}

TEST_F(AboutBoxRoundTrip, ShownAgainWhereTheUserMovedItAndNeverTwice) {
  Key('A', ssAlt);
  // Counted while the box is open, as it is again at the final check, so that both counts include
  // its window.
  const std::size_t windows = Screen().Windows().size();
  const auto& box = Screen().Get(AboutBox->Handle());
  // The position is that of the outer window, so the frame is added to the 298 x 213 client area.
  // With side frames of 3, for example, the outer width is 304 and the left edge (1024 - 304) / 2
  // = 360.
  const int outerWidth = 298 + box.frame.left + box.frame.right;
  const int outerHeight = 213 + box.frame.top + box.frame.bottom;
  EXPECT_EQ(box.position, (TPoint{(1024 - outerWidth) / 2, (768 - outerHeight) / 2}));
  Screen().UserMove(AboutBox->Handle(), {40, 30});
  Application->ProcessMessages();
  Key(vk::Return);
  for (int i = 0; i < 20; ++i) {
    Key('A', ssAlt);
    Key(vk::Return);
  }
  Key('A', ssAlt);
  EXPECT_EQ(Screen().Get(AboutBox->Handle()).position, (TPoint{40, 30}));
  EXPECT_EQ(Screen().Windows().size(), windows);
}

TEST(AboutBoxPlacement, OnAScreenSmallerThanTheBoxItGoesToZero) {
  // At least 298 pixels on a 200-pixel screen would centre at a negative x, which has to become 0;
  // the height still fits and is centred as usual.
  HeadlessProgram program({200, 600});
  AboutBox->Show();
  const auto& box = program.Screen().Get(AboutBox->Handle());
  EXPECT_EQ(box.position.x, 0);
  EXPECT_EQ(box.position.y, (600 - (213 + box.frame.top + box.frame.bottom)) / 2);
}

}  // namespace
}  // namespace app::test
