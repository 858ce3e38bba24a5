// The Windows program on its Win32 backend under Wine, on a private X display with openbox: the
// program's scenarios (the same steps as for the X11 program) at 96 and at 192 DPI, then what only
// Windows has: the user's system colours, a start minimized, Alt+F4, an idle program that does not wake
// up, and a damaged form description.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "DamagedProgram.h"
#include "ProgramCapture.h"
#include "ProgramTest.h"
#include "ScreenCompare.h"
#include "WineSession.h"
#include "XTools.h"
#include "app/Unit1.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

Launcher Wine(std::string registry = {}, std::vector<std::string> launcher = {}) {
  return WineProgram("Openbox", MORVELLO_WINDOWS_PROGRAM, std::move(registry), std::move(launcher));
}

INSTANTIATE_TEST_SUITE_P(Wine, ProgramScenario, ::testing::Values(Wine()), LauncherName);

// The setting that the desktop's scaling makes; the program is aware of every monitor's DPI.
INSTANTIATE_TEST_SUITE_P(Wine, ScaledProgramScenario,
                         ::testing::Values(WineProgram("LogPixels192", MORVELLO_WINDOWS_PROGRAM,
                                                       "Windows Registry Editor Version 5.00\r\n\r\n"
                                                       "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                                                       "\"LogPixels\"=dword:000000c0\r\n")),
                         LauncherName);

using ProgramOnWine = ProgramTest;

// The test prefix has the classic colours; a user with others sees the program in theirs.
TEST_F(ProgramOnWine, TheUsersSystemColoursPaintTheWindows) {
  tk::Palette colors = tk::Palette::Classic();
  colors.Set(tk::SysColor::BtnFace, 0xD4D0C8);
  colors.Set(tk::SysColor::BtnShadow, 0x404040);
  colors.Set(tk::SysColor::Highlight, 0x0A246A);
  colors.Set(tk::SysColor::Window, 0xFFFFE0);
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; }, colors);
  LaunchToMainWindow(
      Wine("Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n"
           "\"ButtonFace\"=\"212 208 200\"\r\n\"ButtonShadow\"=\"64 64 64\"\r\n"
           "\"Hilight\"=\"10 36 106\"\r\n\"Window\"=\"255 255 224\"\r\n"));
  if (!Ready()) return;
  EXPECT_EQ(ScreenDifference(X(), main_, home), "");
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

// Started minimized without activation, as a shortcut set to "Minimized" does: only the taskbar entry,
// until the user restores the window in its normal size and place.
TEST_F(ProgramOnWine, AStartRequestToMinimizeShowsNoWindowUntilItIsRestored) {
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; });
  Launch(Wine({}, {"start", "/min", "/wait", "/unix"}));
  if (!Ready()) return;
  std::string id;
  const bool iconic = XSession::WaitFor(
      [&] {
        const ToolResult r = X().Tool({"xdotool", "search", "--name", "^Morvello$"});
        id = r.output.substr(0, r.output.find('\n'));
        return !id.empty() &&
               X().Tool({"xprop", "-id", id, "WM_STATE"}).output.find("Iconic") != std::string::npos;
      },
      60s);
  ASSERT_TRUE(iconic) << "the main window is not minimized\n" << Session().Transcript();
  EXPECT_FALSE(X().FindWindow("Morvello", 1s)) << "a window shows";

  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-a", id}).exitCode, 0);
  const auto shown = X().FindWindow("Morvello");
  ASSERT_TRUE(shown) << "restoring shows the main window";
  EXPECT_EQ(ScreenDifference(X(), *shown, home), "") << "in its normal size";
  ASSERT_TRUE(X().Activate(*shown));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_F(ProgramOnWine, AltF4EndsTheProgram) {
  LaunchToMainWindow(Wine());
  if (!Ready()) return;
  Keys("alt+F4");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_F(ProgramOnWine, AnIdleProgramDoesNotWakeUp) {
  LaunchToMainWindow(Wine());
  if (!Ready()) return;
  // Wine's own start-up work in the process settles first.
  std::this_thread::sleep_for(2s);
  const long wakeups = WakeupsOver(Session().Program().Pid(), 5s);
  EXPECT_EQ(wakeups, 0) << "wake-ups of the program's threads in 5 s of idling";
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << Session().Transcript();
}

TEST_F(ProgramOnWine, ADamagedDescriptionShowsTheErrorBoxAndEndsWithCodeOne) {
  const fs::path dir = fs::temp_directory_path() / ("morvello-damaged-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path damaged = dir / "damaged.exe";
  ASSERT_TRUE(WriteDamagedCopy(MORVELLO_WINDOWS_PROGRAM, damaged))
      << "the main window's description is not in the program";
  Launch(WineProgram("Damaged", damaged));
  if (!Ready()) return;
  // The error box's caption is the application title.
  const auto box = X().FindWindow("Morvello", 60s);
  ASSERT_TRUE(box) << "no error box\n" << Session().Transcript();
  EXPECT_FALSE(Session().Program().Wait(1s)) << "the program ended before the box was answered";
  EXPECT_EQ(Props(*box, {"_NET_WM_STATE"}).find("SKIP_TASKBAR"), std::string::npos)
      << "the program's only window has a taskbar entry";
  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  EXPECT_EQ(ExitCode(), 1) << Session().Transcript();
  std::error_code error;
  fs::remove_all(dir, error);
}

}  // namespace
}  // namespace e2e
