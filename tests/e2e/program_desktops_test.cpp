// The whole program on the desktops users have: openbox, icewm and fluxbox, and no window manager at
// all. On each, what the window manager is told of each window (caption, icon, fixed size, kind, owner,
// states), where the windows go (centred on their frame, the About box above its owner), where the
// keyboard goes (to the box, back to the box after a click on its disabled owner, back to the main
// window after the box), and every way of closing the program.
//
// What each one ignores, seen here: openbox offers Minimize and shows the minimize and maximize buttons
// whatever the Motif hints say (maximize greyed out for a fixed size); icewm and fluxbox follow them and
// offer only Close. Icewm keeps a taskbar of its own at the bottom, which the centring does not leave
// out, as the classic platform centres on the whole screen. Fluxbox sets a wallpaper with a tool of its
// own and, without one, opens a window saying so that takes the keyboard; the test keeps it quiet.
// Without a window manager there are no frames, no taskbar and no activation requests: the program sets
// the keyboard focus itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Launcher.h"
#include "ProgramCapture.h"
#include "ProgramTest.h"
#include "ScreenCompare.h"
#include "XTools.h"
#include "app/Unit1.h"
#include "support/Headless.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kClientWidth = 169;
constexpr int kClientHeight = 345;
// The Close button of the main window, in client coordinates.
constexpr int kCloseButtonX = 84;
constexpr int kCloseButtonY = 324;

// Fluxbox's own settings would have it set a wallpaper, and without a wallpaper tool it opens a window
// saying so, which takes the keyboard; a style overlay without a background keeps it quiet. Fluxbox
// writes its settings back, so each test process has files of its own.
std::vector<std::string> QuietFluxbox() {
  // Taken down when the test process ends, after every session.
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("morvello-fluxbox-" + std::to_string(getpid()));
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  const std::filesystem::path& dir = folder.path;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "overlay") << "background: none\n";
  std::ofstream(dir / "init") << "session.styleOverlay: " << (dir / "overlay").string()
                              << "\nsession.screen0.rootCommand:\n";
  return {"fluxbox", "-rc", (dir / "init").string()};
}

Launcher OnDesktop(std::string name, std::vector<std::string> windowManager) {
  XSession::Options options;
  options.windowManager = std::move(windowManager);  // empty: none
  return NativeProgram(std::move(name), {MORVELLO_PROGRAM}, options);
}

// The main window is not activated by the test: where it has the keyboard is what is tested.
class ProgramOnDesktop : public ProgramScenario {
 protected:
  void SetUp() override {
    LaunchToMainWindow(GetParam(), false);
    if (!Ready()) return;
    ASSERT_TRUE(WaitFocused(main_)) << "the main window has the keyboard at start";
  }
  // A fresh program on a fresh display of the same desktop, once the last one has ended.
  void Relaunch() {
    std::string why;
    session_ = GetParam().start(why);
    ASSERT_TRUE(session_) << why;
    const auto id = X().FindWindow("Morvello");
    ASSERT_TRUE(id) << Session().Transcript();
    main_ = *id;
  }

  // Left, right, top, bottom; zero without a frame.
  std::vector<long> Frame(const std::string& id) {
    std::vector<long> extents = GeometryOf(id).frame;
    if (extents.size() != 4) extents = {0, 0, 0, 0};
    return extents;
  }
  // Whether `upper` is stacked above `lower`: by the window manager's list, or the server's own order of
  // top-level windows where there is no window manager.
  bool StackedAbove(const std::string& upper, const std::string& lower) {
    std::vector<long> order;
    if (X().HasWindowManager()) {
      order = Numbers(X().Tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).output);
    } else {
      // xwininfo lists the children one a line, their id first, top first.
      std::istringstream tree(X().Tool({"xwininfo", "-root", "-children"}).output);
      for (std::string line; std::getline(tree, line);) {
        const std::size_t at = line.find_first_not_of(' ');
        if (at != std::string::npos && line.compare(at, 2, "0x") == 0)
          order.insert(order.begin(), std::strtol(line.c_str() + at, nullptr, 16));
      }
    }
    const auto at = [&](const std::string& id) {
      return std::find(order.begin(), order.end(), std::strtol(id.c_str(), nullptr, 10)) - order.begin();
    };
    return at(upper) < static_cast<long>(order.size()) && at(upper) > at(lower);
  }
  int WaitExit() { return ExitCode().value_or(-1); }
};

TEST_P(ProgramOnDesktop, TheMainWindowTellsItsCaptionIconFixedSizeAndIsCentredOnItsFrame) {
  const std::string props = Props(main_);
  EXPECT_THAT(props, HasSubstr("WM_NAME(STRING) = \"Morvello\""));
  EXPECT_THAT(props, HasSubstr("_NET_WM_NAME(UTF8_STRING) = \"Morvello\""));
  EXPECT_THAT(props, HasSubstr("WM_CLASS(STRING) = \"morvello\", \"Morvello\""));
  EXPECT_THAT(props, HasSubstr("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL"));
  EXPECT_THAT(props, HasSubstr("program specified minimum size: 169 by 345"));
  EXPECT_THAT(props, HasSubstr("program specified maximum size: 169 by 345"));
  EXPECT_THAT(props, HasSubstr("WM_DELETE_WINDOW, _NET_WM_PING"));
  EXPECT_THAT(props, HasSubstr("_NET_WM_PID(CARDINAL) = " + std::to_string(Session().Program().Pid())));
  EXPECT_THAT(props, Not(HasSubstr("_NET_WM_BYPASS_COMPOSITOR"))) << "compositing is the desktop's choice";
  const std::vector<long> icon =
      Numbers(Props(main_, {"-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"}));
  ASSERT_GE(icon.size(), 2u);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  EXPECT_EQ(icon.size(), 2u + 32 * 32);

  // Centred on the frame as the window manager reports it once it has settled: a manager may report a
  // first frame and change it as its style loads, and the program follows.
  WindowGeometry geometry;
  std::vector<long> frame;
  long expectedX = 0, expectedY = 0;
  const bool centred = XSession::WaitFor([&] {
    frame = Frame(main_);
    expectedX = (kScreenWidth - (kClientWidth + frame[0] + frame[1])) / 2 + frame[0];
    expectedY = (kScreenHeight - (kClientHeight + frame[2] + frame[3])) / 2 + frame[2];
    geometry = GeometryOf(main_);
    return std::abs(geometry.x - expectedX) <= 1 && std::abs(geometry.y - expectedY) <= 1;
  });
  EXPECT_TRUE(centred) << "client expected at " << expectedX << "," << expectedY << ", seen at " << geometry.x
                       << "," << geometry.y << ", frame " << frame[0] << " " << frame[1] << " " << frame[2]
                       << " " << frame[3];
  EXPECT_EQ(geometry.width, kClientWidth);
  EXPECT_EQ(geometry.height, kClientHeight);
  Keys("alt+c");
  EXPECT_EQ(WaitExit(), 0);
}

TEST_P(ProgramOnDesktop, TheAboutBoxIsOwnedAboveItsOwnerKeepsTheKeyboardAndHasNoTaskbarEntryEachTime) {
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    Keys("alt+a");
    const auto box = X().FindWindow("About Morvello");
    ASSERT_TRUE(box) << Session().Transcript();
    const std::string props = Props(*box);
    EXPECT_THAT(props, HasSubstr("WM_TRANSIENT_FOR(WINDOW): window id # " + Hex(main_)));
    EXPECT_THAT(props, HasSubstr("_NET_WM_WINDOW_TYPE_DIALOG"));
    // Set again before each showing: a window manager clears the states of a withdrawn window.
    EXPECT_THAT(props, HasSubstr("_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_THAT(props, HasSubstr("_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_TRUE(XSession::WaitFor([&] { return StackedAbove(*box, main_); })) << "above its owner";
    ASSERT_TRUE(WaitFocused(*box)) << "the box has the keyboard";

    // A click on the disabled main window hands the keyboard back to the box, so Enter still presses OK.
    ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", main_, "20", "20", "click", "1"}).exitCode, 0);
    EXPECT_TRUE(WaitFocused(*box)) << "the box has the keyboard again after a click on its owner";
    Keys("Return");
    EXPECT_TRUE(WaitGone(*box)) << "Enter presses OK";
    EXPECT_TRUE(WaitFocused(main_)) << "the main window has the keyboard once the box is gone";
  }
  Keys("alt+c");
  EXPECT_EQ(WaitExit(), 0) << "the keyboard reaches the main window after the box";
}

TEST_P(ProgramOnDesktop, TheLimitQuestionIsAModalBoxWithoutACloseFunction) {
  const tk::Framebuffer largest = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
  Keys("alt+x");
  ASSERT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum";
  Keys("alt+m");
  const auto question = X().FindWindow("Stretch Error");
  ASSERT_TRUE(question) << Session().Transcript();
  const std::string props = Props(*question);
  EXPECT_THAT(props, HasSubstr("WM_TRANSIENT_FOR(WINDOW): window id # " + Hex(main_)));
  EXPECT_THAT(props, HasSubstr("_NET_WM_STATE_MODAL"));
  EXPECT_THAT(props, HasSubstr("_NET_WM_STATE_SKIP_TASKBAR"));
  const std::vector<long> motif = Numbers(Props(*question, {"_MOTIF_WM_HINTS"}));
  ASSERT_EQ(motif.size(), 5u);
  constexpr long kFunctionClose = 1 << 5;
  EXPECT_EQ(motif[1] & kFunctionClose, 0) << "the question's close box is disabled";
  ASSERT_TRUE(WaitFocused(*question));
  Keys("Return");
  EXPECT_TRUE(WaitGone(*question));
  EXPECT_TRUE(WaitFocused(main_));
  Keys("alt+c");
  EXPECT_EQ(WaitExit(), 0);
}

TEST_P(ProgramOnDesktop, EveryWayOfClosingEndsTheProgram) {
  Keys("alt+F4");  // the window manager's binding, or the program's own where it has none
  EXPECT_EQ(WaitExit(), 0) << "Alt+F4";

  ASSERT_NO_FATAL_FAILURE(Relaunch());
  ASSERT_TRUE(WaitFocused(main_));
  ClickAt(main_, {kCloseButtonX, kCloseButtonY});
  EXPECT_EQ(WaitExit(), 0) << "the Close button";

  if (!X().HasWindowManager()) return;  // nobody else to ask for a close
  ASSERT_NO_FATAL_FAILURE(Relaunch());
  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-c", main_}).exitCode, 0);
  EXPECT_EQ(WaitExit(), 0) << "the window manager's close";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramOnDesktop,
                         ::testing::Values(OnDesktop("openbox", {"openbox"}), OnDesktop("icewm", {"icewm"}),
                                           OnDesktop("fluxbox", QuietFluxbox()), OnDesktop("none", {})),
                         LauncherName);

}  // namespace
}  // namespace e2e
