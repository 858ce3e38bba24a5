// The program where real desktops broke it: screens of other colour depths, no display at all, started
// with its output closed, keyboard layouts other than US (and one changed while it runs), and a window
// manager that forces another size on the window, and the signals a session ends a program with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "DamagedProgram.h"
#include "DriverSession.h"
#include "ProgramCapture.h"
#include "ScreenCompare.h"
#include "XTools.h"
#include "XwdImage.h"
#include "app/Unit1.h"
#include "support/Headless.h"
#include "toolkit/graphics/Palette.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// The main window's client size, which ForcedSize uses to tell the form's own pixels from the
// surplus around them. It must stay equal to the size of the capture that Home returns, since
// pixels are read from it up to these bounds.
constexpr int kClientWidth = 169;
constexpr int kClientHeight = 345;

// The program with its standard error on its standard output, so that the test reads both.
std::vector<std::string> ProgramWithErrors() {
  // sh takes the argument after the script as $0, so the program's path needs no quoting inside
  // the script. The exec puts the program in the shell's place, so the process id and exit code
  // the tests read are the program's own.
  return {"sh", "-c", "exec \"$0\" 2>&1", MORVELLO_PROGRAM};
}

// Null when no session started. The failure is already recorded by then but does not stop the
// test, so each caller asserts on the result before using it.
std::unique_ptr<DriverSession> StartProgram(const std::vector<std::string>& argv,
                                            const XSession::Options& options) {
  std::string why;
  auto session = DriverSession::Start(argv, why, options);
  if (!session) ADD_FAILURE() << "No X server could be started: " << why;
  return session;
}

// The expected picture of the main window: the callback sends no input and only names the form to
// capture, so this is its state at start. Form1 is read inside the callback, when the capture
// calls it.
tk::Framebuffer Home() {
  return HeadlessCapture([](tk::HeadlessBackend&) { return Form1; });
}

class ScreenDepth : public ::testing::TestWithParam<int> {};

TEST_P(ScreenDepth, TheMainWindowShowsTheHeadlessPixelsAtTheScreensOwnDepth) {
  XSession::Options options;
  options.depth = GetParam();
  auto session = StartProgram(ProgramWithErrors(), options);
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  // ScreenDifference describes the mismatch in words, so comparing with an empty string makes a
  // failure print what differs.
  EXPECT_EQ(ScreenDifference(session->X(), *id, Home()), "");
  // xdotool is given no window here, so its keys go to whichever has the keyboard; the main window
  // must be active first.
  ASSERT_TRUE(session->X().Activate(*id));
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "alt+c"}).exitCode, 0);
  EXPECT_EQ(session->Program().Wait(10s), 0) << session->Transcript();
}

INSTANTIATE_TEST_SUITE_P(TrueColor, ScreenDepth, ::testing::Values(15, 16, 24, 30));

TEST(PlainPutImage, ShowsTheSamePixelsAsSharedMemory) {
  auto session = StartProgram({"env", "MORVELLO_NO_SHM=1", MORVELLO_PROGRAM}, XSession::Options());
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  EXPECT_EQ(ScreenDifference(session->X(), *id, Home()), "");
  // Linux lists an attached System V segment in the process's maps under a name starting with
  // SYSV. env runs the program by exec in its own process, so this id is the program's.
  const std::string maps =
      session->X().Tool({"cat", "/proc/" + std::to_string(session->Program().Pid()) + "/maps"}).output;
  EXPECT_EQ(maps.find("SYSV"), std::string::npos) << "no shared segment is attached";
}

TEST(ScreenWithoutTrueColor, EndsWithAClearMessageAndCodeOneAndOpensNoWindow) {
  XSession::Options options;
  options.depth = 8;
  auto session = StartProgram(ProgramWithErrors(), options);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->Program().Wait(10s), 1);
  const auto message = session->WaitForLine("morvello:");
  ASSERT_TRUE(message) << session->Transcript();
  EXPECT_THAT(*message, HasSubstr("cannot draw on this screen"));
  // Standard error is joined to standard output, so a second line on either stream would raise
  // this count.
  EXPECT_EQ(session->Lines().size(), 1u) << "one message, no error box: " << session->Transcript();
  // The program has already ended, so one look without waiting is enough.
  EXPECT_FALSE(session->X().FindWindow("Morvello", 0ms));
}

// The value given for DISPLAY, and the text the error message must show for it: an empty display
// is reported as "(DISPLAY is not set)", any other by its own name.
struct MissingDisplay {
  std::string display;
  std::string named;
};

void PrintTo(const MissingDisplay& c, std::ostream* out) {
  *out << (c.display.empty() ? "DISPLAY unset" : "DISPLAY=" + c.display);
}

class NoDisplay : public ::testing::TestWithParam<MissingDisplay> {};

TEST_P(NoDisplay, EndsAtOnceWithCodeOneSayingWhichDisplay) {
  Process program(ProgramWithErrors(), GetParam().display);
  EXPECT_EQ(program.Wait(10s), 1);
  // The whole output is compared, not a part of it, so an extra line or a missing line end fails
  // too.
  EXPECT_EQ(program.ReadAll(1s), "morvello: cannot open display " + GetParam().named + "\n");
}

// The cases are named by hand because a test name may hold only letters, digits and underscores,
// which rules out ":4093".
INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         ::testing::Values(MissingDisplay{":4093", ":4093"},
                                           MissingDisplay{"", "(DISPLAY is not set)"}),
                         [](const auto& info) { return info.param.display.empty() ? "unset" : "refused"; });

// A new descriptor gets the lowest free number, so with 1 and 2 closed the X connection could land
// on one of them and anything printed would go into the protocol stream. The test checks that both
// are held by /dev/null, then uses the program to show that its connection still works.
TEST(ClosedOutput, AProgramStartedWithoutStdoutAndStderrNeverWritesIntoItsConnection) {
  auto session = StartProgram({"sh", "-c", "exec \"$0\" >&- 2>&-", MORVELLO_PROGRAM}, XSession::Options());
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << "the window shows with stdout and stderr closed";
  for (const int fd : {1, 2}) {
    const std::filesystem::path link =
        "/proc/" + std::to_string(session->Program().Pid()) + "/fd/" + std::to_string(fd);
    EXPECT_EQ(std::filesystem::read_symlink(link), "/dev/null") << "descriptor " << fd;
  }
  ASSERT_TRUE(session->X().Activate(*id));
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "30", "alt+a"}).exitCode, 0);
  const auto box = session->X().FindWindow("About Morvello");
  EXPECT_TRUE(box);
  // Return answers the box and alt+c then closes the main window; the exit code of 0 below needs
  // both to have arrived.
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "30", "Return", "alt+c"}).exitCode, 0);
  EXPECT_EQ(session->Program().Wait(10s), 0);
}

struct LayoutCase {
  std::string name;
  std::string layout;    // as setxkbmap takes it; the first one is active
  std::string aboutKey;  // the key that opens the About box, as xdotool names its symbol on that layout
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyboardLayout : public ::testing::TestWithParam<LayoutCase> {};

// Access keys go by the letter on the key; a layout with no Latin letters at all takes the key's letter
// on a US keyboard, so A is the key that carries Ф on a Russian one.
TEST_P(KeyboardLayout, AltWithTheKeyLabelledAOpensTheAboutBox) {
  XSession::Options options;
  options.keyboardLayout = GetParam().layout;
  auto session = StartProgram(ProgramWithErrors(), options);
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  ASSERT_TRUE(session->X().Activate(*id));
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "30", "alt+" + GetParam().aboutKey}).exitCode, 0);
  EXPECT_TRUE(session->X().FindWindow("About Morvello", 5s)) << session->Transcript();
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardLayout,
                         ::testing::Values(LayoutCase{"US", "us", "a"}, LayoutCase{"French", "fr", "a"},
                                           LayoutCase{"Russian", "ru", "Cyrillic_ef"}),
                         [](const auto& info) { return info.param.name; });

TEST(KeyboardLayoutChange, IsFollowedWhileTheProgramRuns) {
  auto session = StartProgram(ProgramWithErrors(), XSession::Options());
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  // The layout changes only after the window shows, so the program has already started under the
  // old one. If it kept that keymap, the key pressed below would be read as Q and no box would
  // open.
  ASSERT_EQ(session->X().Tool({"setxkbmap", "-layout", "fr"}).exitCode, 0);
  ASSERT_TRUE(session->X().Activate(*id));
  // On the French layout the key labelled A is where Q is on a US keyboard.
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "30", "alt+a"}).exitCode, 0);
  EXPECT_TRUE(session->X().FindWindow("About Morvello", 5s)) << session->Transcript();
}

// The shared libraries a process has mapped, by file name.
std::set<std::string> MappedLibraries(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      libraries.insert(line.substr(slash + 1));
  }
  return libraries;
}

// A session bus address left behind by a session that has ended, naming a socket that is gone: the
// program starts as it does with no address at all, loading no D-Bus library.
TEST(GoneSessionBus, MapsNoMoreLibrariesThanNoBusAtAll) {
  std::set<std::string> seen[2];
  const std::string addresses[2] = {"", "unix:path=/nonexistent/morvello-test/bus"};
  for (int i = 0; i < 2; ++i) {
    auto session = StartProgram({"env", "-u", "AT_SPI_BUS_ADDRESS", "-u", "XDG_RUNTIME_DIR",
                                 "DBUS_SESSION_BUS_ADDRESS=" + addresses[i], MORVELLO_PROGRAM},
                                XSession::Options());
    ASSERT_TRUE(session);
    const auto id = session->X().FindWindow("Morvello");
    ASSERT_TRUE(id) << session->Transcript();
    // Read once the keyboard's libraries, loaded for the first key, are in.
    ASSERT_TRUE(session->X().Activate(*id));
    ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "0", "Tab"}).exitCode, 0);
    const pid_t pid = session->Program().Pid();
    EXPECT_TRUE(XSession::WaitFor([&] {
      const auto libraries = MappedLibraries(pid);
      return std::any_of(libraries.begin(), libraries.end(),
                         [](const std::string& name) { return name.starts_with("libxkbcommon.so"); });
    })) << "the keymap was never compiled";
    seen[i] = MappedLibraries(pid);
  }
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_FALSE(std::any_of(seen[1].begin(), seen[1].end(),
                           [](const std::string& name) { return name.starts_with("libsystemd"); }));
}

// A session bus that takes connections and never answers, as a hung bus daemon does: its socket
// listens, and nothing ever accepts.
class HungBus {
 public:
  HungBus()
      : path_(std::filesystem::path(::testing::TempDir()) /
              ("morvello-hung-bus-" + std::to_string(getpid()))) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    std::filesystem::remove(path_);
    listening_ = fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 listen(fd_, 8) == 0;
  }
  ~HungBus() {
    if (fd_ >= 0) close(fd_);
    std::filesystem::remove(path_);
  }
  bool Listening() const { return listening_; }
  std::string Address() const { return "unix:path=" + path_.string(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool listening_ = false;
};

TEST(HungSessionBus, NeitherStartUpNorTheEndWaitsForIt) {
  HungBus bus;
  ASSERT_TRUE(bus.Listening());
  auto session = StartProgram(
      {"env", "-u", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS=" + bus.Address(), MORVELLO_PROGRAM},
      XSession::Options());
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  const std::string maps =
      session->X().Tool({"cat", "/proc/" + std::to_string(session->Program().Pid()) + "/maps"}).output;
  EXPECT_THAT(maps, HasSubstr("libsystemd")) << "the bus is being talked to";
  ASSERT_TRUE(session->X().Activate(*id));
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "30", "alt+c"}).exitCode, 0);
  // sd-bus gives a connection that never authenticates a minute and a half.
  EXPECT_EQ(session->Program().Wait(10s), 0) << "still waiting for the bus\n" << session->Transcript();
}

TEST(StartUpErrorBox, StandsForTheProgramOnTheTaskbarUntilAnswered) {
  // Start-up stops at an error box, the program's only window.
  const std::filesystem::path damaged =
      std::filesystem::path(::testing::TempDir()) / ("morvello-damaged-" + std::to_string(getpid()));
  ASSERT_TRUE(WriteDamagedCopy(MORVELLO_PROGRAM, damaged))
      << "the main window's description is not in the program";
  auto session = StartProgram({damaged.string()}, XSession::Options());
  ASSERT_TRUE(session);
  const auto box = session->X().FindWindow("Morvello");
  ASSERT_TRUE(box) << "no error box\n" << session->Transcript();
  const std::string states =
      session->X().Tool({"xprop", "-id", *box, "_NET_WM_STATE", "WM_TRANSIENT_FOR"}).output;
  EXPECT_THAT(states, HasSubstr("_NET_WM_STATE_MODAL"));
  EXPECT_THAT(states, Not(HasSubstr("SKIP_TASKBAR"))) << "the program's only window has a taskbar entry";
  EXPECT_THAT(states, HasSubstr("WM_TRANSIENT_FOR:  not found")) << "owned by no window";
  ASSERT_TRUE(session->X().Activate(*box));
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "Return"}).exitCode, 0);
  EXPECT_EQ(session->Program().Wait(10s), 1) << session->Transcript();
  std::filesystem::remove(damaged);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// A logoff hangs up as a terminal does, and the program then ends as it does for a termination: with
// the About box open, through its exit steps, code 0 and nothing said.
TEST_P(EndingSignal, EndsTheProgramThroughItsExitStepsWithCodeZero) {
  auto session = StartProgram(ProgramWithErrors(), XSession::Options());
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  ASSERT_TRUE(session->X().Activate(*id));
  ASSERT_EQ(session->X().Tool({"xdotool", "key", "--delay", "30", "alt+a"}).exitCode, 0);
  ASSERT_TRUE(session->X().FindWindow("About Morvello", 5s)) << session->Transcript();
  ASSERT_EQ(kill(session->Program().Pid(), GetParam()), 0);
  EXPECT_EQ(session->Program().Wait(10s), 0) << session->Transcript();
  EXPECT_EQ(session->Program().ReadAll(1s), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(ForcedSize, TheAreaBeyondTheClientSizeShowsTheFormsColour) {
  XSession::Options options;
  options.windowManager = {};  // nothing holds the window to its fixed size
  auto session = StartProgram(ProgramWithErrors(), options);
  ASSERT_TRUE(session);
  const auto id = session->X().FindWindow("Morvello");
  ASSERT_TRUE(id) << session->Transcript();
  // The window grows from 169x345 to 260x420, which leaves a strip 91 pixels wide on the right and
  // one 75 high at the bottom.
  ASSERT_EQ(session->X().Tool({"xdotool", "windowsize", "--sync", *id, "260", "420"}).exitCode, 0);
  const tk::Framebuffer home = Home();
  std::string seen = "no screenshot";
  // The repaint may come after the resize, so the whole comparison is repeated until one
  // screenshot matches or the wait runs out. The variable seen keeps the last mismatch for the
  // failure message.
  const bool right = XSession::WaitFor([&] {
    const ToolResult dump = session->X().Tool({"xwd", "-silent", "-id", *id});
    if (dump.exitCode != 0) return false;
    const XwdImage shot = ParseXwd(dump.output);
    if (shot.width != 260 || shot.height != 420) {
      seen = "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
      return false;
    }
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        // Pixel 168,344 is the last one of the form and 169,0 is already beyond it. The capture is
        // read only where this holds, as it has no pixels further out.
        const bool client = x < kClientWidth && y < kClientHeight;
        const std::uint32_t expected =
            client ? home.Pixel(x, y) : tk::Palette::Classic().Resolve(tk::clBtnFace);
        if (shot.Pixel(x, y) != expected) {
          seen = "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
          return false;
        }
      }
    return true;
  });
  EXPECT_TRUE(right) << seen;
}

}  // namespace
}  // namespace e2e
