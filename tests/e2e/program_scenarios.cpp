// The whole program under a real X server, driven by the keyboard and the mouse as a user would, the
// same steps for each way of starting it (instantiated in program_e2e_test.cpp for the X11 program and
// in wine/program_wine_test.cpp for the Windows one): every screen equal pixel for pixel to the headless
// capture, the run to the maximum, the limit question answered both ways, the About box over the
// disabled main window, and the ways of closing.
#include <gtest/gtest.h>

#include <thread>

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

tk::Framebuffer Largest() {
  return HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
}

TEST_P(ProgramScenario, RunToTheMaximumThenYesTakesItHomeAndAltCEndsIt) {
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; });
  const tk::Framebuffer largest = Largest();
  EXPECT_EQ(ScreenDifference(X(), main_, home), "") << "the first showing";

  Keys("alt+x");
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum";

  Keys("alt+m");
  const auto question = X().FindWindow("Stretch Error");
  ASSERT_TRUE(question) << "the limit question never showed\n" << Session().Transcript();
  ASSERT_TRUE(X().Activate(*question));
  Keys("Return");
  EXPECT_EQ(ScreenDifference(X(), main_, home), "") << "Yes takes the image back to its home size";

  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_P(ProgramScenario, NoToTheQuestionLeavesTheImageAtItsLargestAndTheCloseBoxEndsIt) {
  const tk::Framebuffer largest = Largest();
  Keys("alt+x");
  ASSERT_EQ(ScreenDifference(X(), main_, largest), "");
  Keys("alt+m");
  const auto question = X().FindWindow("Stretch Error");
  ASSERT_TRUE(question) << Session().Transcript();
  ASSERT_TRUE(X().Activate(*question));
  Keys("alt+n");
  EXPECT_TRUE(WaitGone(*question)) << "Alt+N answers No";
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "No leaves the image as it is";

  // The window manager's close box asks the window to close as the system's does.
  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-c", main_}).exitCode, 0);
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_P(ProgramScenario, TheAboutBoxDisablesTheMainWindowUntilEnterClosesIt) {
  const tk::Framebuffer about = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'A', tk::ssAlt);
    tk::Application->ProcessMessages();
    return AboutBox;
  });
  tk::TPoint close;
  {
    app::test::HeadlessProgram program;
    close = tk::test::CentreOf(*Form1->BitBtn1);
  }
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << "the About box never showed\n" << Session().Transcript();
  EXPECT_EQ(ScreenDifference(X(), *box, about), "");

  // A click on the disabled main window's Close button changes nothing.
  ClickAt(main_, close);
  EXPECT_FALSE(Session().Program().Wait(1s)) << "the disabled main window took a click";
  EXPECT_EQ(ScreenDifference(X(), *box, about), "") << "the About box stays";

  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  EXPECT_TRUE(WaitGone(*box)) << "Enter closes the About box";
  // The main window takes clicks again: its Close button ends the program.
  ASSERT_TRUE(X().Activate(main_));
  ClickAt(main_, close);
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

// What a user of a classic program expects of keys and the wheel: Enter with Shift presses nothing,
// the wheel over the focused closed list steps its selection a notch an item, and an arrow on a
// focused button moves the focus to the next control.
TEST_P(ProgramScenario, ShiftEnterPressesNothingAndTheWheelAndArrowsMoveAsInAClassicDialog) {
  const tk::Framebuffer circles = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), tk::vk::Down);
    screen.PressKey(Form1->Handle(), tk::vk::Down);
    tk::Application->ProcessMessages();
    return Form1;
  });
  tk::TPoint list;
  {
    app::test::HeadlessProgram program;
    list = tk::test::CentreOf(*Form1->WhichBitmap);
  }
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << Session().Transcript();
  ASSERT_TRUE(X().Activate(*box));
  Keys("shift+Return");
  std::this_thread::sleep_for(500ms);  // room for a press that should not come
  EXPECT_NE(X().Tool({"xwininfo", "-id", *box}).output.find("IsViewable"), std::string::npos)
      << "Shift+Enter pressed OK";
  Keys("Return");
  ASSERT_TRUE(WaitGone(*box)) << "Enter presses OK";

  // The focus is back on the list; two notches towards the user select Circles.
  ASSERT_TRUE(X().Activate(main_));
  const std::string x = std::to_string(list.x), y = std::to_string(list.y);
  ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", main_, x, y, "click", "5", "click", "5"}).exitCode,
            0);
  EXPECT_EQ(ScreenDifference(X(), main_, circles), "");

  // Tab to the first button, Left back onto the list: Up there steps the list back to Carved Stone.
  Keys("Tab");
  Keys("Left");
  Keys("Up");
  ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", main_, "1", "1"}).exitCode, 0);
  const tk::Framebuffer stone = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), tk::vk::Down);
    tk::Application->ProcessMessages();
    return Form1;
  });
  EXPECT_EQ(ScreenDifference(X(), main_, stone), "");
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

}  // namespace
}  // namespace e2e
