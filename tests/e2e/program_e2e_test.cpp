// The whole program on the X11 backend under a real X server, driven by the keyboard as a user would:
// the road of one click on "Max. stretch" to the largest size, the limit question answered Yes and the
// animation back home, the About box opened and closed, and Alt+C ending the program.
#include <gtest/gtest.h>

#include <functional>

#include "DriverSession.h"
#include "ProgramCapture.h"
#include "ScreenCompare.h"
#include "XTools.h"
#include "XwdImage.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// gtest builds a new fixture for each test, so each one runs against its own session and its own
// start of the program. A skip or a failed assertion in SetUp keeps the test body from running,
// which is why the bodies use session_ and main_ unchecked.
class ProgramOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    session_ = DriverSession::Start(MORVELLO_PROGRAM, why);
    if (!session_) GTEST_SKIP() << "No X server could be started for the end-to-end tests: " << why;
    const auto id = X().FindWindow("Morvello");
    ASSERT_TRUE(id) << "the main window never showed\n" << session_->Transcript();
    main_ = *id;
    ASSERT_TRUE(X().Activate(main_));
  }

  XSession& X() { return session_->X(); }
  // The command names no window, so the keys go to whichever window has the focus; callers
  // activate the target first. The assertion leaves only this helper, so a test carries on after a
  // failed key press.
  void Keys(const std::string& keys) {
    ASSERT_EQ(X().Tool({"xdotool", "key", "--delay", "30", keys}).exitCode, 0) << keys;
  }
  std::unique_ptr<DriverSession> session_;
  std::string main_;
};

TEST_F(ProgramOnX, RunToTheMaximumThenYesTakesItHomeAndAltCEndsIt) {
  // The expected pictures come from the same forms run in this process on the headless backend, so
  // no stored images are needed.
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; });
  const tk::Framebuffer largest = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
  EXPECT_EQ(ScreenDifference(X(), main_, home), "") << "the first showing";

  Keys("alt+x");
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum";

  // With the image already at its largest size, Alt+M raises the limit question, and Return then
  // answers Yes.
  Keys("alt+m");
  const auto question = X().FindWindow("Stretch Error");
  ASSERT_TRUE(question) << "the limit question never showed\n" << session_->Transcript();
  ASSERT_TRUE(X().Activate(*question));
  Keys("Return");
  EXPECT_EQ(ScreenDifference(X(), main_, home), "") << "Yes takes the image back to its home size";

  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+c");
  EXPECT_EQ(session_->Program().Wait(10s), 0) << session_->Transcript();
}

TEST_F(ProgramOnX, AltAOpensTheAboutBoxAndEnterClosesIt) {
  const tk::Framebuffer about = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'A', tk::ssAlt);
    tk::Application->ProcessMessages();
    return AboutBox;
  });
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << "the About box never showed\n" << session_->Transcript();
  EXPECT_EQ(ScreenDifference(X(), *box, about), "");

  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  // The program handles the key in its own time, so the state is polled. The search relies on the
  // window still existing under the same id: a destroyed one would not report IsUnMapped.
  const bool hidden = XSession::WaitFor([&] {
    return X().Tool({"xwininfo", "-id", *box}).output.find("IsUnMapped") != std::string::npos;
  });
  EXPECT_TRUE(hidden) << "Enter closes the About box";
  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+c");
  EXPECT_EQ(session_->Program().Wait(10s), 0) << session_->Transcript();
}

}  // namespace
}  // namespace e2e
