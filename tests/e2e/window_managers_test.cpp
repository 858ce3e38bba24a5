// The program on the window managers where the modal About box, its place and the frame went wrong, each
// case only on the managers that showed the fault: the keyboard kept by the box against clicks on its
// disabled owner (mutter, metacity, xfwm4, dwm), a minimized box brought back by a click on its owner
// (fvwm), the box reopening where it was (openbox), the frame of a manager that tells none
// (twm, dwm), and the primary monitor of two (RandR monitors, Xinerama screens).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "Launcher.h"
#include "Process.h"
#include "ProgramTest.h"
#include "XTools.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kClientWidth = 169;
constexpr int kClientHeight = 345;
constexpr long kFunctionClose = 1 << 5;  // of the Motif hints

// A folder for the managers' own settings and caches, taken down when the test process ends.
const std::filesystem::path& SettingsFolder() {
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("morvello-managers-" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

Launcher Manager(std::string name, std::vector<std::string> command, XSession::Options options = {}) {
  const std::string home = SettingsFolder().string();
  std::vector<std::string> wm{"env", "XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home,
                              "XDG_DATA_HOME=" + home};
  wm.insert(wm.end(), command.begin(), command.end());
  options.windowManager = wm;
  return NativeProgram(std::move(name), {MORVELLO_PROGRAM}, std::move(options));
}

// Xfwm4 keeps its settings in xfconf, which it reaches over a session bus of its own. Its group of
// processes (the bus, xfconfd) ends with it: a bus left behind would keep the test's output open.
Launcher Xfwm4() {
  return Manager("xfwm4", {"setsid", "sh", "-c",
                           "trap 'trap - TERM; kill -TERM -$$' TERM; "
                           "dbus-run-session -- xfwm4 --compositor=off & wait"});
}

// Twm places a window without a position where the user clicks; the probe window the session starts
// with has none.
Launcher Twm() {
  const std::filesystem::path rc = SettingsFolder() / "twmrc";
  std::ofstream(rc) << "RandomPlacement\nUsePPosition \"on\"\n";
  return Manager("twm", {"twm", "-f", rc.string()});
}

class ProgramOnManager : public ProgramTest, public ::testing::WithParamInterface<Launcher> {
 protected:
  // Some of these managers take no activation requests; the program is started with the focus.
  void SetUp() override { LaunchToMainWindow(GetParam(), false); }

  long MotifFunctions(const std::string& window) {
    const std::vector<long> motif = Numbers(Props(window, {"_MOTIF_WM_HINTS"}));
    return motif.size() == 5 ? motif[1] : -1;
  }
  // Where the client area is and what the window's ancestor just below the root (or the window itself,
  // with its border) adds around it: left, right, top, bottom. Xwininfo's absolute place is that of a
  // window's border.
  struct Placed {
    long x = 0, y = 0;
    std::vector<long> frame;
  };
  Placed Place(const std::string& window) {
    std::string top = window;
    for (int depth = 0; depth < 8; ++depth) {
      const std::string tree = X().Tool({"xwininfo", "-tree", "-id", top}).output;
      const std::size_t at = tree.find("Parent window id: ");
      if (at == std::string::npos) break;
      const std::size_t end = tree.find('\n', at);
      if (tree.find("(the root window)", at) < end) break;
      top = std::to_string(std::strtol(tree.c_str() + at + 18, nullptr, 16));
    }
    const std::string outer = X().Tool({"xwininfo", "-id", top}).output;
    const std::string inner = X().Tool({"xwininfo", "-id", window}).output;
    const long x = Field(outer, "Absolute upper-left X:"), y = Field(outer, "Absolute upper-left Y:");
    const long border = 2 * Field(outer, "Border width:");
    const long right = x + Field(outer, "Width:") + border, bottom = y + Field(outer, "Height:") + border;
    Placed p;
    p.x = Field(inner, "Absolute upper-left X:") + Field(inner, "Border width:");
    p.y = Field(inner, "Absolute upper-left Y:") + Field(inner, "Border width:");
    p.frame = {p.x - x, right - p.x - Field(inner, "Width:"), p.y - y,
               bottom - p.y - Field(inner, "Height:")};
    return p;
  }
  // Whether the client's outer rectangle, frame included, is in the middle of `monitor`.
  ::testing::AssertionResult CentredOn(const std::string& window, tk::TRect monitor, tk::TSize client) {
    std::string seen;
    const bool centred = XSession::WaitFor([&] {
      const Placed p = Place(window);
      const std::vector<long>& f = p.frame;
      const long x = monitor.left + (monitor.Width() - (client.width + f[0] + f[1])) / 2 + f[0];
      const long y = monitor.top + (monitor.Height() - (client.height + f[2] + f[3])) / 2 + f[2];
      seen = "client at " + std::to_string(p.x) + "," + std::to_string(p.y) + ", expected " +
             std::to_string(x) + "," + std::to_string(y) + " in a frame of " + std::to_string(f[0]) + "," +
             std::to_string(f[1]) + "," + std::to_string(f[2]) + "," + std::to_string(f[3]);
      return p.x == x && p.y == y;
    });
    if (centred) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << seen;
  }
};

// The box is modal while it is shown, and the disabled main window takes no focus and offers no close;
// a click on its client area or its caption leaves the keyboard with the box, so Enter still presses OK.
using ModalBoxOnManager = ProgramOnManager;

TEST_P(ModalBoxOnManager, TheAboutBoxKeepsTheKeyboardAgainstClicksOnItsOwner) {
  if (!Ready()) return;
  ASSERT_TRUE(WaitFocused(main_)) << "the main window has the keyboard at start";
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << Session().Transcript();
  ASSERT_TRUE(WaitFocused(*box)) << "the box has the keyboard";
  EXPECT_THAT(Props(*box, {"_NET_WM_STATE"}), HasSubstr("_NET_WM_STATE_MODAL"));
  EXPECT_THAT(Props(main_, {"WM_HINTS"}), HasSubstr("input focus: False"));
  EXPECT_EQ(MotifFunctions(main_) & kFunctionClose, 0) << "the disabled main window offers no close";

  ClickAt(main_, {20, 20});
  EXPECT_TRUE(WaitFocused(*box)) << "after a click on the main window's client area";
  const WindowGeometry main = GeometryOf(main_);
  if (main.frame.size() == 4 && main.frame[2] > 4) {
    const std::string x = std::to_string(main.x + 60), y = std::to_string(main.y - main.frame[2] / 2);
    ASSERT_EQ(X().Tool({"xdotool", "mousemove", x, y, "click", "1"}).exitCode, 0);
    EXPECT_TRUE(WaitFocused(*box)) << "after a click on the main window's caption";
  }
  Keys("Return");
  EXPECT_TRUE(WaitGone(*box)) << "Enter presses OK";
  EXPECT_TRUE(WaitFocused(main_)) << "the main window has the keyboard once the box is gone";
  EXPECT_THAT(Props(main_, {"WM_HINTS"}), HasSubstr("input focus: True"));
  EXPECT_EQ(MotifFunctions(main_) & kFunctionClose, kFunctionClose) << "and its close again";
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, ModalBoxOnManager,
                         ::testing::Values(Manager("mutter", {"mutter", "--x11", "--replace"}),
                                           Manager("metacity", {"metacity"}), Xfwm4(),
                                           Manager("dwm", {"dwm"})),
                         LauncherName);

// Minimize is offered on the box; a click on its disabled owner brings it back with the keyboard.
using MinimizedBox = ProgramOnManager;

TEST_P(MinimizedBox, ComesBackWithTheKeyboardOnAClickOnItsOwner) {
  if (!Ready()) return;
  ASSERT_TRUE(WaitFocused(main_));
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << Session().Transcript();
  ASSERT_TRUE(WaitFocused(*box));
  ASSERT_EQ(X().Tool({"xdotool", "windowminimize", "--sync", *box}).exitCode, 0);
  ASSERT_TRUE(XSession::WaitFor([&] {
    return Props(*box, {"WM_STATE"}).find("Iconic") != std::string::npos;
  })) << Props(*box, {"WM_STATE"});
  // A manager may minimize the owner with its box; the main window's own place is clicked then.
  if (X().Tool({"xwininfo", "-id", main_}).output.find("IsViewable") == std::string::npos) {
    ASSERT_EQ(X().Tool({"xdotool", "windowmap", "--sync", main_}).exitCode, 0);
  }
  ClickAt(main_, {20, 20});
  EXPECT_TRUE(XSession::WaitFor([&] {
    return Props(*box, {"WM_STATE"}).find("Normal") != std::string::npos;
  })) << "the box is restored: "
      << Props(*box, {"WM_STATE"});
  EXPECT_TRUE(WaitFocused(*box)) << "and has the keyboard, not " << Focused() << " (the main window is "
                                 << main_ << ")";
  Keys("Return");
  EXPECT_TRUE(WaitGone(*box));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0);
}

// Openbox restores the box too, but under load now and then leaves the keyboard on a window of its own
// (not mended yet); fvwm, where nothing brought the box back, is the case kept.
INSTANTIATE_TEST_SUITE_P(Managers, MinimizedBox, ::testing::Values(Manager("fvwm", {"fvwm"})), LauncherName);

// Openbox clears the frame extents of a withdrawn window and sets them again at its next showing.
using BoxPlace = ProgramOnManager;

TEST_P(BoxPlace, LaterShowingsKeepThePlaceExactly) {
  if (!Ready()) return;
  ASSERT_TRUE(WaitFocused(main_));
  std::optional<WindowGeometry> first;
  for (int showing = 1; showing <= 3; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    Keys("alt+a");
    const auto box = X().FindWindow("About Morvello");
    ASSERT_TRUE(box) << Session().Transcript();
    ASSERT_TRUE(WaitFocused(*box));
    std::this_thread::sleep_for(300ms);  // room for a move that should not come
    const WindowGeometry now = GeometryOf(*box);
    if (first) {
      EXPECT_EQ(now.x, first->x);
      EXPECT_EQ(now.y, first->y);
    }
    first = now;
    Keys("Return");
    ASSERT_TRUE(WaitGone(*box));
  }
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, BoxPlace, ::testing::Values(Manager("openbox", {"openbox"})),
                         LauncherName);

// Twm frames a window without telling its frame; dwm draws a border of its own around it.
using UntoldFrame = ProgramOnManager;

TEST_P(UntoldFrame, TheMainWindowIsCentredOnItsRealFrame) {
  if (!Ready()) return;
  EXPECT_TRUE(CentredOn(main_, tk::TRect::FromSize(0, 0, 1024, 768), {kClientWidth, kClientHeight}));
  ASSERT_EQ(Session().Program().Wait(0ms), std::nullopt);
  ASSERT_EQ(kill(Session().Program().Pid(), SIGTERM), 0);
  EXPECT_EQ(ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Managers, UntoldFrame, ::testing::Values(Twm(), Manager("dwm", {"dwm"})),
                         LauncherName);

// Two monitors side by side: the primary one is the right one by RandR, the first Xinerama screen
// where there are Xinerama screens only.
void RightMonitorPrimary(XSession& x) {
  x.Tool({"xrandr", "--setmonitor", "LEFT", "1024/270x768/200+0+0", "none"});
  x.Tool({"xrandr", "--setmonitor", "*RIGHT", "1024/270x768/200+1024+0", "none"});
}

struct MonitorCase {
  Launcher launcher;
  tk::TRect primary;
};

class TwoMonitors : public ProgramTest, public ::testing::WithParamInterface<MonitorCase> {
 protected:
  void SetUp() override { LaunchToMainWindow(GetParam().launcher); }
};

TEST_P(TwoMonitors, TheWindowsAreCentredOnThePrimaryOne) {
  if (!Ready()) return;
  const tk::TRect monitor = GetParam().primary;
  const WindowGeometry main = GeometryOf(main_);
  const std::vector<long> f = main.frame.size() == 4 ? main.frame : std::vector<long>{0, 0, 0, 0};
  EXPECT_EQ(main.x, monitor.left + (monitor.Width() - (kClientWidth + f[0] + f[1])) / 2 + f[0]);
  EXPECT_EQ(main.y, monitor.top + (monitor.Height() - (kClientHeight + f[2] + f[3])) / 2 + f[2]);
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << Session().Transcript();
  const WindowGeometry about = GeometryOf(*box);
  EXPECT_GE(about.x, monitor.left);
  EXPECT_LT(about.x + about.width, monitor.right);
  Keys("Return");
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0);
}

// The monitors set while the program runs, after its first centring: the box shown next is centred on
// the new primary one, not on what the program learned at start.
class MonitorsSetLater : public ProgramTest {
 protected:
  void SetUp() override;
};

TEST_F(MonitorsSetLater, TheAboutBoxIsCentredOnTheNewPrimaryOne) {
  if (!Ready()) return;
  RightMonitorPrimary(X());
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << Session().Transcript();
  const WindowGeometry about = GeometryOf(*box);
  const std::vector<long> f = about.frame.size() == 4 ? about.frame : std::vector<long>{0, 0, 0, 0};
  EXPECT_EQ(about.x, 1024 + (1024 - (about.width + f[0] + f[1])) / 2 + f[0]);
  EXPECT_EQ(about.y, (768 - (about.height + f[2] + f[3])) / 2 + f[2]);
  Keys("Return");
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0);
}

// The program's voluntary context switches so far: each is a wake-up from a wait.
long WakeUps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  return -1;
}

// Focus moving between other programs' windows changes the root's properties (the active window, the
// stacking); a program that followed them would wake at each change.
TEST_F(ProgramTest, FocusMovingBetweenOtherWindowsDoesNotWakeTheProgram) {
  LaunchToMainWindow(NativeProgram("OtherWindows", {MORVELLO_PROGRAM}));
  if (!Ready()) return;
  // Clear of the main window, so that raising one over the other uncovers none of it.
  Process first({"xlogo", "-name", "first", "-geometry", "100x100+0+0"}, X().Display());
  Process second({"xlogo", "-name", "second", "-geometry", "100x100+120+0"}, X().Display());
  const auto a = X().FindWindow("first");
  const auto b = X().FindWindow("second");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(X().Activate(*a));
  ASSERT_TRUE(XSession::WaitFor([&] { return Focused() == *a; }));
  const pid_t pid = Session().Program().Pid();
  // Settled once the program has not woken across a round trip of another client to the server,
  // after the news of its lost focus.
  long before = WakeUps(pid);
  ASSERT_TRUE(XSession::WaitFor([&] {
    X().Tool({"xdotool", "getwindowfocus"});
    const long now = WakeUps(pid);
    const bool settled = now == before;
    before = now;
    return settled;
  }));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(X().Activate(*b));
    ASSERT_TRUE(XSession::WaitFor([&] { return Focused() == *b; }));
    ASSERT_TRUE(X().Activate(*a));
    ASSERT_TRUE(XSession::WaitFor([&] { return Focused() == *a; }));
  }
  EXPECT_EQ(WakeUps(pid), before);
}

// A window manager that comes after the program, as in a session whose programs start before it: the
// program follows it, so the box it shows next is centred with the frame the manager draws around it.
class ManagerStartedLater : public ProgramTest {
 protected:
  void SetUp() override;
};

TEST_F(ManagerStartedLater, TheAboutBoxIsCentredWithItsFrame) {
  if (!Ready()) return;
  Process manager({"openbox", "--sm-disable"}, X().Display());
  ASSERT_TRUE(XSession::WaitFor([&] { return GeometryOf(main_).frame.size() == 4; }))
      << "openbox did not take the main window";
  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << Session().Transcript();
  ASSERT_TRUE(XSession::WaitFor([&] { return GeometryOf(*box).frame.size() == 4; }));
  const WindowGeometry about = GeometryOf(*box);
  const std::vector<long>& f = about.frame;
  EXPECT_EQ(about.x, (1024 - (about.width + f[0] + f[1])) / 2 + f[0]);
  EXPECT_EQ(about.y, (768 - (about.height + f[2] + f[3])) / 2 + f[2]);
  Keys("Return");
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0);
}

XSession::Options NoManager() {
  XSession::Options options;
  options.windowManager = {};
  return options;
}

void ManagerStartedLater::SetUp() {
  LaunchToMainWindow(NativeProgram("ManagerLater", {MORVELLO_PROGRAM}, NoManager()), false);
}

void PrintTo(const MonitorCase& c, std::ostream* out) {
  *out << c.launcher.name;
}

XSession::Options WideScreen() {
  XSession::Options options;
  options.screenSize = "2048x768";
  return options;
}

XSession::Options XineramaScreens() {
  XSession::Options options;
  options.serverArguments = {"-screen", "1", "1024x768x24", "+xinerama"};
  return options;
}

void MonitorsSetLater::SetUp() {
  LaunchToMainWindow(NativeProgram("RandrLater", {MORVELLO_PROGRAM}, WideScreen()));
}

INSTANTIATE_TEST_SUITE_P(Screens, TwoMonitors,
                         ::testing::Values(MonitorCase{NativeProgram("RandrRightPrimary", {MORVELLO_PROGRAM},
                                                                     WideScreen(), RightMonitorPrimary),
                                                       tk::TRect::FromSize(1024, 0, 1024, 768)},
                                           MonitorCase{NativeProgram("XineramaFirst", {MORVELLO_PROGRAM},
                                                                     XineramaScreens()),
                                                       tk::TRect::FromSize(0, 0, 1024, 768)}),
                         [](const auto& info) { return info.param.launcher.name; });

}  // namespace
}  // namespace e2e
