/*
 * Captures the expected screen in process first, then sends the launched program the same Alt+X
 * and compares the two.
 */
#include "FirstRunTest.h"

#include "ProgramCapture.h"
#include "ScreenCompare.h"
#include "app/Unit1.h"
#include "support/Headless.h"

namespace e2e {

void FirstRunTest::RunToTheMaximumAndClose(const Launcher& launcher) {
  int largestWidth = 0;
  const tk::Framebuffer largest = HeadlessCapture([&](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, std::chrono::seconds(1));
    largestWidth = Form1->Bitmap->Width();
    return Form1;
  });
  // Checks the reference itself: a capture stopped short of 149 pixels would make the later
  // comparison meaningless.
  ASSERT_EQ(largestWidth, 149) << "the image's largest size";
  LaunchToMainWindow(launcher);
  if (!Ready()) return;
  Keys("alt+x");
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum";
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

}  // namespace e2e
