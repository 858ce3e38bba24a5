/*
 * Steps the picture to its largest or smallest size and checks the question that the next step
 * raises there. The key that raises the question does not return until the box is answered, so the
 * answer has to be scheduled on the screen beforehand. One step moves the corner by 1 and the side
 * by 2: 54 steps up lead from Square(56, 41) to Square(2, 149), and 16 down to Square(72, 9).
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;
using Limits = ProgramRig;

// The real question box, answered by a key once it is on screen; records what it asked.
struct Answer {
  std::uint16_t key = 0;
  std::string caption;
  bool mainWindowWasEnabled = true;
};

// The callback holds references, so the screen and the answer must outlive it, and the key is read
// when it fires, not when it is scheduled. A failed ASSERT leaves just the lambda: no key is
// pressed then, and the box stays unanswered.
void AnswerNextBoxWith(HeadlessBackend& screen, Answer& answer, std::chrono::nanoseconds after = 0ms) {
  screen.After(after, [&screen, &answer] {
    TForm* box = Application->ActiveForm();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, Form1) << "a box is open";
    answer.caption = box->Caption();
    answer.mainWindowWasEnabled = Form1->Enabled();
    screen.PressKey(box->Handle(), answer.key);
  });
}

TEST_F(Limits, AtTheMaximumTheQuestionAsksAndYesShrinksBackHome) {
  for (int i = 0; i < 54; ++i)
    Key('M', ssAlt);
  ASSERT_EQ(ImageBounds(), Square(2, 149));

  Answer yes;
  yes.key = vk::Return;
  AnswerNextBoxWith(Screen(), yes);
  Key('M', ssAlt);
  EXPECT_EQ(yes.caption, "Stretch Error");
  EXPECT_FALSE(yes.mainWindowWasEnabled) << "the question disables the main window";
  EXPECT_TRUE(Form1->Enabled());
  EXPECT_TRUE(Form1->Active());
  EXPECT_EQ(ImageBounds(), Square(2, 149)) << "the click itself makes no step";
  EXPECT_TRUE(Form1->TimerShrink->Enabled());

  // The side has 108 pixels to lose, from 149 to 41, and the timer must be off again within this
  // time.
  Run(550ms);
  EXPECT_EQ(ImageBounds(), Square(56, 41));
  EXPECT_FALSE(Form1->TimerShrink->Enabled());
}

TEST_F(Limits, NoAtTheMinimumChangesNothingAndAsksAgain) {
  for (int i = 0; i < 16; ++i)
    Key('L', ssAlt);
  ASSERT_EQ(ImageBounds(), Square(72, 9));
  // The second round shows that a No is not remembered: the same key must raise the question
  // again.
  for (int round = 0; round < 2; ++round) {
    // Tab moves to No, and Enter answers the focused button.
    Screen().After(0ms, [this] {
      TForm* box = Application->ActiveForm();
      ASSERT_NE(box, Form1);
      Screen().PressKey(box->Handle(), vk::Tab);
      Screen().PressKey(box->Handle(), vk::Return);
    });
    Key('L', ssAlt);
    EXPECT_EQ(ImageBounds(), Square(72, 9)) << "round " << round;
    EXPECT_FALSE(Form1->TimerExpand->Enabled()) << "round " << round;
  }
}

TEST_F(Limits, TheQuestionIgnoresEscapeShiftEnterAndItsCloseBoxAndTicksGoOnMeanwhile) {
  for (int i = 0; i < 54; ++i)
    Key('M', ssAlt);
  Key('N', ssAlt);  // a run to the minimum, still going while the question waits
  Screen().After(30ms, [this] {
    TForm* box = Application->ActiveForm();
    ASSERT_NE(box, Form1);
    Screen().PressKey(box->Handle(), vk::Escape);
    Screen().PressKey(box->Handle(), vk::Return, ssShift);
    Screen().CloseRequest(box->Handle());
  });
  int heightWhileAsking = 0;
  Screen().After(60ms, [this, &heightWhileAsking] {
    TForm* box = Application->ActiveForm();
    ASSERT_NE(box, Form1) << "Escape, Shift+Enter and the close box leave the question open";
    heightWhileAsking = ImageBounds().Height();
    Screen().PressKey(box->Handle(), vk::Return);
  });
  // Blocks until the callback at 60 ms answers; the one at 30 ms must leave the box open for it.
  Key('M', ssAlt);
  EXPECT_LT(heightWhileAsking, 149) << "the run to the minimum stepped while the box was open";
  EXPECT_TRUE(Form1->TimerShrink->Enabled()) << "Yes starts the shrink-back from wherever the size is";
  Run(1s);
  EXPECT_EQ(ImageBounds(), Square(72, 9));
}

}  // namespace
}  // namespace app::test
