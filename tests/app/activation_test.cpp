/*
 * Compares captures of the main window before, during and after another program is active, to show
 * that only the drawn focus comes and goes.
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"

namespace app::test {
namespace {

using Activation = ProgramRig;

// What differs between two captures of one window: the smallest rectangle holding every change.
TRect Changed(const Framebuffer& a, const Framebuffer& b) {
  TRect changed;
  // The bounds come from the first capture, so the second must be at least as large. Differences
  // at (3, 4) and (10, 6) give left 3, top 4, right 11, bottom 7.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) changed = changed.Union(TRect::FromSize(x, y, 1, 1));
  return changed;
}

TEST_F(Activation, WhileAnotherProgramHasTheKeyboardTheFocusIsNotDrawn) {
  Key(vk::Tab);
  ASSERT_EQ(Form1->ActiveControl(), Form1->Button1);
  const Framebuffer focused = Screen().Get(Form1->Handle()).pixels;

  Screen().ActivateOtherProgram();
  Application->ProcessMessages();
  EXPECT_FALSE(Form1->Active());
  const TRect changed = Changed(focused, Screen().Get(Form1->Handle()).pixels);
  EXPECT_FALSE(changed.IsEmpty()) << "the focus rectangle is gone";
  // A rectangle equals its intersection with the button's bounds exactly when it lies inside them.
  EXPECT_EQ(changed.Intersect(Form1->Button1->BoundsRect()), changed) << "and nothing else changed";

  Screen().UserActivate(Form1->Handle());
  Application->ProcessMessages();
  EXPECT_TRUE(Form1->Active());
  EXPECT_EQ(Form1->ActiveControl(), Form1->Button1) << "the focus comes back where it was";
  EXPECT_TRUE(Changed(focused, Screen().Get(Form1->Handle()).pixels).IsEmpty());
}

}  // namespace
}  // namespace app::test
