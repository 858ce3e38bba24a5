// The whole program on a screen of twice the density, the same steps for each way of asking for it
// (the desktop's setting or MORVELLO_SCALE for the X11 program, the prefix's LogPixels under Wine): the
// windows must show the headless captures enlarged block for block and answer mouse and keys at the
// enlarged places.
#include <gtest/gtest.h>

#include "ProgramCapture.h"
#include "ProgramTest.h"
#include "ScreenCompare.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST_P(ScaledProgramScenario, TheWindowIsTwiceAsLargeAndShowsTheCaptureEnlarged) {
  const WindowGeometry g = GeometryOf(main_);
  EXPECT_EQ(g.width, 338);
  EXPECT_EQ(g.height, 690);
  const tk::Framebuffer home = EnlargedCapture([](tk::HeadlessBackend&) { return Form1; });
  EXPECT_EQ(ScreenDifference(X(), main_, home), "");
}

TEST_P(ScaledProgramScenario, TheRunsAndTheAboutBoxByKeysAndByMouse) {
  const tk::Framebuffer smallest = EnlargedCapture([](tk::HeadlessBackend& screen) {
    // The same steps as on the screen, the second by mouse: the button takes the focus.
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    tk::test::ClickControl(screen, *Form1->Button4);
    tk::test::RunFor(screen, 2s);
    return Form1;
  });
  const tk::Framebuffer largest = EnlargedCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
  const tk::Framebuffer about = EnlargedCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'A', tk::ssAlt);
    tk::Application->ProcessMessages();
    return AboutBox;
  });
  tk::TPoint minButton, aboutButton, okButton;
  {
    app::test::HeadlessProgram program;
    minButton = tk::test::CentreOf(*Form1->Button4);
    aboutButton = tk::test::CentreOf(*Form1->BitBtn2);
    okButton = tk::test::CentreOf(*AboutBox->OKButton);
  }

  Keys("alt+x");
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum by Alt+X";
  ClickAt(main_, {minButton.x * 2, minButton.y * 2});
  EXPECT_EQ(ScreenDifference(X(), main_, smallest), "")
      << "the run to the minimum by a click on its button's place";

  ClickAt(main_, {aboutButton.x * 2, aboutButton.y * 2});
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << "a click on the About button's place showed no About box\n" << Session().Transcript();
  EXPECT_EQ(ScreenDifference(X(), *box, about), "");
  const WindowGeometry g = GeometryOf(*box);
  EXPECT_EQ(g.width, about.Width());
  EXPECT_EQ(g.height, about.Height());

  ClickAt(*box, {okButton.x * 2, okButton.y * 2});
  EXPECT_TRUE(WaitGone(*box)) << "a click on the OK button's place closes the About box";

  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+a");
  EXPECT_EQ(ScreenDifference(X(), *box, about), "") << "Alt+A shows the About box again";
  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  EXPECT_TRUE(WaitGone(*box)) << "Enter closes the About box";
  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

}  // namespace
}  // namespace e2e
