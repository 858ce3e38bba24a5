// A toolkit form on the X11 backend under a real X server, driven as a user would: what the window
// manager shows, what the screen shows against the headless capture, and what reaches the controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <thread>

#include "DriverSession.h"
#include "E2eForm.h"
#include "ScreenCompare.h"
#include "XTools.h"
#include "XwdImage.h"
#include "support/Headless.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Centres of the controls in client coordinates, as the form's description places them.
constexpr tk::TPoint kPress{8 + 44, 32 + 12};
constexpr tk::TPoint kOther{104 + 44, 32 + 12};
constexpr tk::TPoint kLabel{20, 14};
constexpr tk::TPoint kTicker{8 + 92, 66 + 12};

class FormOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    session_ = DriverSession::Start(E2E_FORM_APP, why);
    if (!session_) GTEST_SKIP() << "No X server could be started for the end-to-end tests: " << why;
    ASSERT_TRUE(session_->WaitForLine("ready")) << "the form did not start\n" << session_->Transcript();
    const auto id = X().FindWindow("E2E Form");
    ASSERT_TRUE(id) << "the form never showed\n"
                    << session_->Transcript() << X().Tool({"xwininfo", "-root", "-tree"}).output;
    id_ = *id;
  }

  XSession& X() { return session_->X(); }
  std::size_t Mark() const { return session_->Lines().size(); }
  void Click(tk::TPoint at) {
    ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", id_, std::to_string(at.x), std::to_string(at.y),
                        "click", "1"})
                  .exitCode,
              0);
  }
  // The client area's place on the screen, once the window manager has put it where the form asked.
  std::string Geometry() { return X().Tool({"xwininfo", "-id", id_}).output; }

  std::unique_ptr<DriverSession> session_;
  std::string id_;
};

// The same form on the headless backend, shown and painted.
tk::Framebuffer HeadlessCapture() {
  tk::test::HeadlessApp host({kScreenWidth, kScreenHeight});
  std::ostringstream quiet;
  TE2eForm* form = nullptr;
  tk::Application->CreateForm(form);
  form->log = &quiet;
  form->Show();
  tk::Application->ProcessMessages();
  return host.Backend().Get(form->Handle()).pixels;
}

TEST_F(FormOnX, WindowHasTheCaptionClientSizeIconAndIsCentredWithItsFrame) {
  const std::string props =
      X().Tool({"xprop", "-id", id_, "_NET_WM_NAME", "_NET_WM_ICON", "_NET_FRAME_EXTENTS", "WM_NORMAL_HINTS"})
          .output;
  EXPECT_THAT(props, HasSubstr("_NET_WM_NAME(UTF8_STRING) = \"E2E Form\""));
  EXPECT_THAT(props, HasSubstr("Icon (32 x 32)"));
  EXPECT_THAT(props, HasSubstr("maximum size: 200 by 100"));
  const auto extents = Numbers(props.substr(props.find("_NET_FRAME_EXTENTS")));  // left, right, top, bottom
  ASSERT_GE(extents.size(), 4u) << props;

  // The outer rectangle, frame included, centred on the whole screen.
  const long outerWidth = kWidth + extents[0] + extents[1];
  const long outerHeight = kHeight + extents[2] + extents[3];
  const long left = (kScreenWidth - outerWidth) / 2 + extents[0];
  const long top = (kScreenHeight - outerHeight) / 2 + extents[2];
  std::string geometry;
  const bool centred = XSession::WaitFor([&] {
    geometry = Geometry();
    return Field(geometry, "Absolute upper-left X:") == left &&
           Field(geometry, "Absolute upper-left Y:") == top;
  });
  EXPECT_TRUE(centred) << "expected the client area at " << left << "," << top << "\n" << geometry;
  EXPECT_EQ(Field(geometry, "Width:"), kWidth);
  EXPECT_EQ(Field(geometry, "Height:"), kHeight);
}

TEST_F(FormOnX, ScreenshotEqualsTheHeadlessCapture) {
  const tk::Framebuffer expected = HeadlessCapture();
  ASSERT_EQ(expected.Width(), kWidth);
  EXPECT_EQ(ScreenDifference(X(), id_, expected), "");
}

TEST_F(FormOnX, ClicksReachTheButtonUnderThePointer) {
  // The label takes no clicks, so only the two buttons speak, in the order clicked.
  const std::size_t mark = Mark();
  for (const tk::TPoint at : {kOther, kLabel, kPress, kOther})
    Click(at);
  ASSERT_TRUE(session_->WaitForLine("click", mark + 2)) << session_->Transcript();
  EXPECT_EQ(session_->LinesWith("click", mark),
            (std::vector<std::string>{"click Other", "click Press", "click Other"}))
      << session_->Transcript();
}

TEST_F(FormOnX, KeysReachTheFocusedButtonAndTheAccessKeys) {
  ASSERT_TRUE(X().Activate(id_));
  // The focus starts on Press, the first tab stop.
  const std::vector<std::pair<std::string, std::string>> keys{
      {"space", "click Press"}, {"Tab Return", "click Other"}, {"shift+Tab KP_Enter", "click Press"},
      {"alt+o", "click Other"}, {"p", "click Press"},          {"O", "click Other"},
  };
  const std::size_t mark = Mark();
  std::vector<std::string> expected;
  for (const auto& [names, click] : keys) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "30"};
    std::istringstream split(names);
    for (std::string name; split >> name;)
      argv.push_back(name);
    ASSERT_EQ(X().Tool(argv).exitCode, 0);
    expected.push_back(click);
    ASSERT_TRUE(session_->WaitForLine(click, mark + expected.size() - 1)) << "after " << names << "\n"
                                                                          << session_->Transcript();
  }
  EXPECT_EQ(session_->LinesWith("click", mark), expected);
}

TEST_F(FormOnX, WindowManagerCloseEndsTheProgram) {
  const std::size_t mark = Mark();
  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-c", id_}).exitCode, 0);
  EXPECT_TRUE(session_->WaitForLine("close", mark)) << session_->Transcript();
  EXPECT_EQ(session_->Program().Wait(10s), 0);
}

TEST_F(FormOnX, AnIdleFormDoesNotWakeUp) {
  // The form is settled once the window manager has centred it with its frame.
  ASSERT_TRUE(XSession::WaitFor([&] { return Field(Geometry(), "Absolute upper-left X:") > 0; }));
  std::this_thread::sleep_for(500ms);
  const long wakeups = WakeupsOver(session_->Program().Pid(), 5s);
  RecordProperty("idle_wakeups_in_5s", static_cast<int>(wakeups));
  std::printf("wake-ups of the idle form over 5 s: %ld\n", wakeups);
  EXPECT_LE(wakeups, 2) << "the message loop wakes up while idle";
}

TEST_F(FormOnX, TimerTicksWakeTheLoopOnceEach) {
  const std::size_t mark = Mark();
  Click(kTicker);
  const auto line = session_->WaitForLine("ticked", mark, 20s);
  ASSERT_TRUE(line) << session_->Transcript();
  std::printf("%s\n", line->c_str());
  // One wake-up a tick and a few for the click; a loop that polled would wake hundreds of times more.
  EXPECT_LE(Field(*line, "wakeups="), TE2eForm::kTicks + 30) << *line;
}

}  // namespace
}  // namespace e2e
