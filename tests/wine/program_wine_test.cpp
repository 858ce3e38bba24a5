// The Windows program on its Win32 backend under Wine, on a private X display with openbox, driven as
// a user would: every screen equal pixel for pixel to the headless capture, the run to the maximum, the
// question answered both ways, the About box over the disabled main window, every way of closing, a
// damaged form description, and an idle program that does not wake up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "ScreenCompare.h"
#include "WineSession.h"
#include "XTools.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"
#include "toolkit/controls/BitBtn.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the headless backend shows of a window after `steps`, for the program started as its shell does,
// on a system with the given colours.
tk::Framebuffer HeadlessCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps,
                                const tk::Palette& colors = tk::Palette::Classic()) {
  app::test::HeadlessProgram program;
  program.Screen().SetSystemColors(colors);
  Form1->Show();
  tk::Application->ProcessMessages();
  tk::TForm* form = steps(program.Screen());
  return program.Screen().Get(form->Handle()).pixels;
}

// The centre of the main window's Close button, in its client coordinates.
tk::TPoint CloseButtonCentre() {
  app::test::HeadlessProgram program;
  auto* button = dynamic_cast<tk::TControl*>(Form1->FindComponent("BitBtn1"));
  return button ? tk::test::CentreOf(*button) : tk::TPoint{-1, -1};
}

class ProgramOnWine : public ::testing::Test {
 protected:
  void Start(const fs::path& program = MORVELLO_WINDOWS_PROGRAM, const fs::path& registry = {}) {
    std::string why;
    session_ = WineSession::Start(program, why, registry);
    if (!session_) GTEST_SKIP() << "The program cannot run under Wine here: " << why;
  }

  void StartAndFindTheMainWindow(const fs::path& registry = {}) {
    Start(MORVELLO_WINDOWS_PROGRAM, registry);
    if (!session_) return;
    // Wine's first start in a fresh prefix copy takes a few seconds.
    const auto id = X().FindWindow("Morvello", 60s);
    ASSERT_TRUE(id) << "the main window never showed\n" << session_->Transcript();
    main_ = *id;
    ASSERT_TRUE(X().Activate(main_));
  }

  XSession& X() { return session_->X(); }
  void Keys(const std::string& keys) {
    ASSERT_EQ(X().Tool({"xdotool", "key", "--delay", "30", keys}).exitCode, 0) << keys;
  }
  void ClickAt(const std::string& window, tk::TPoint p) {
    ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y),
                        "click", "1"})
                  .exitCode,
              0);
  }
  std::optional<int> ExitCode() { return session_->Program().Wait(20s); }
  bool Unmapped(const std::string& window) {
    return XSession::WaitFor([&] {
      return X().Tool({"xwininfo", "-id", window}).output.find("IsViewable") == std::string::npos;
    });
  }

  std::unique_ptr<WineSession> session_;
  std::string main_;
};

TEST_F(ProgramOnWine, RunToTheMaximumThenYesTakesItHomeAndAltCEndsIt) {
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; });
  const tk::Framebuffer largest = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
  StartAndFindTheMainWindow();
  if (!session_) return;
  EXPECT_EQ(ScreenDifference(X(), main_, home), "") << "the first showing";

  Keys("alt+x");
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum";

  Keys("alt+m");
  const auto question = X().FindWindow("Stretch Error");
  ASSERT_TRUE(question) << "the limit question never showed\n" << session_->Transcript();
  ASSERT_TRUE(X().Activate(*question));
  Keys("Return");
  EXPECT_EQ(ScreenDifference(X(), main_, home), "") << "Yes takes the image back to its home size";

  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

TEST_F(ProgramOnWine, NoToTheQuestionLeavesTheImageAtItsLargestAndTheCloseBoxEndsIt) {
  const tk::Framebuffer largest = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
  StartAndFindTheMainWindow();
  if (!session_) return;
  Keys("alt+x");
  ASSERT_EQ(ScreenDifference(X(), main_, largest), "");
  Keys("alt+m");
  const auto question = X().FindWindow("Stretch Error");
  ASSERT_TRUE(question) << session_->Transcript();
  ASSERT_TRUE(X().Activate(*question));
  Keys("alt+n");
  EXPECT_TRUE(Unmapped(*question)) << "Alt+N answers No";
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "No leaves the image as it is";

  // The window manager's close box asks the window to close as the system's does.
  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-c", main_}).exitCode, 0);
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

TEST_F(ProgramOnWine, TheAboutBoxDisablesTheMainWindowUntilEnterClosesIt) {
  const tk::Framebuffer about = HeadlessCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'A', tk::ssAlt);
    tk::Application->ProcessMessages();
    return AboutBox;
  });
  const tk::TPoint close = CloseButtonCentre();
  StartAndFindTheMainWindow();
  if (!session_) return;
  Keys("alt+a");
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << "the About box never showed\n" << session_->Transcript();
  EXPECT_EQ(ScreenDifference(X(), *box, about), "");

  // A click on the disabled main window's Close button changes nothing.
  ClickAt(main_, close);
  EXPECT_FALSE(session_->Program().Wait(1s)) << "the disabled main window took a click";
  EXPECT_EQ(ScreenDifference(X(), *box, about), "") << "the About box stays";

  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  EXPECT_TRUE(Unmapped(*box)) << "Enter closes the About box";
  // The main window takes clicks again: its Close button ends the program.
  ASSERT_TRUE(X().Activate(main_));
  ClickAt(main_, close);
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

// The test prefix has the classic colours; a user with others sees the program in theirs.
TEST_F(ProgramOnWine, TheUsersSystemColoursPaintTheWindows) {
  tk::Palette colors = tk::Palette::Classic();
  colors.Set(tk::SysColor::BtnFace, 0xD4D0C8);
  colors.Set(tk::SysColor::BtnShadow, 0x404040);
  colors.Set(tk::SysColor::Highlight, 0x0A246A);
  colors.Set(tk::SysColor::Window, 0xFFFFE0);
  const fs::path dir = fs::temp_directory_path() / ("morvello-colours-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path registry = dir / "colours.reg";
  std::ofstream(registry) << "Windows Registry Editor Version 5.00\r\n\r\n"
                          << "[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n"
                          << "\"ButtonFace\"=\"212 208 200\"\r\n\"ButtonShadow\"=\"64 64 64\"\r\n"
                          << "\"Hilight\"=\"10 36 106\"\r\n\"Window\"=\"255 255 224\"\r\n";
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; }, colors);
  StartAndFindTheMainWindow(registry);
  std::error_code error;
  fs::remove_all(dir, error);
  if (!session_) return;
  EXPECT_EQ(ScreenDifference(X(), main_, home), "");
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

// Started minimized without activation, as a shortcut set to "Minimized" does: only the taskbar entry,
// until the user restores the window in its normal size and place.
TEST_F(ProgramOnWine, AStartRequestToMinimizeShowsNoWindowUntilItIsRestored) {
  const tk::Framebuffer home = HeadlessCapture([](tk::HeadlessBackend&) { return Form1; });
  std::string why;
  session_ = WineSession::Start(MORVELLO_WINDOWS_PROGRAM, why, {}, {"start", "/min", "/wait", "/unix"});
  if (!session_) GTEST_SKIP() << "The program cannot run under Wine here: " << why;
  std::string id;
  const bool iconic = XSession::WaitFor(
      [&] {
        const ToolResult r = X().Tool({"xdotool", "search", "--name", "^Morvello$"});
        id = r.output.substr(0, r.output.find('\n'));
        return !id.empty() &&
               X().Tool({"xprop", "-id", id, "WM_STATE"}).output.find("Iconic") != std::string::npos;
      },
      60s);
  ASSERT_TRUE(iconic) << "the main window is not minimized\n" << session_->Transcript();
  EXPECT_FALSE(X().FindWindow("Morvello", 1s)) << "a window shows";

  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-a", id}).exitCode, 0);
  const auto shown = X().FindWindow("Morvello");
  ASSERT_TRUE(shown) << "restoring shows the main window";
  EXPECT_EQ(ScreenDifference(X(), *shown, home), "") << "in its normal size";
  ASSERT_TRUE(X().Activate(*shown));
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

TEST_F(ProgramOnWine, AltF4EndsTheProgram) {
  StartAndFindTheMainWindow();
  if (!session_) return;
  Keys("alt+F4");
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

TEST_F(ProgramOnWine, AnIdleProgramDoesNotWakeUp) {
  StartAndFindTheMainWindow();
  if (!session_) return;
  // Wine's own start-up work in the process settles first.
  std::this_thread::sleep_for(2s);
  const long wakeups = WakeupsOver(session_->Pid(), 5s);
  EXPECT_EQ(wakeups, 0) << "wake-ups of the program's threads in 5 s of idling";
  Keys("alt+c");
  EXPECT_EQ(ExitCode(), 0) << session_->Transcript();
}

// The same program with one byte of its main window's description changed, so that the class it names
// does not exist.
fs::path DamagedCopy(const fs::path& dir) {
  std::ifstream in(MORVELLO_WINDOWS_PROGRAM, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string header = "object Form1: TForm1";
  const auto at = bytes.find(header);
  if (at == std::string::npos) return {};
  bytes[at + header.size() - 5] = 'X';  // TForm1 becomes TXorm1
  fs::create_directories(dir);
  const fs::path copy = dir / "damaged.exe";
  std::ofstream(copy, std::ios::binary) << bytes;
  return copy;
}

TEST_F(ProgramOnWine, ADamagedDescriptionShowsTheErrorBoxAndEndsWithCodeOne) {
  const fs::path dir = fs::temp_directory_path() / ("morvello-damaged-" + std::to_string(getpid()));
  const fs::path damaged = DamagedCopy(dir);
  ASSERT_FALSE(damaged.empty()) << "the main window's description is not in the program";
  Start(damaged);
  if (!session_) return;
  // The error box's caption is the application title.
  const auto box = X().FindWindow("Morvello", 60s);
  ASSERT_TRUE(box) << "no error box\n" << session_->Transcript();
  EXPECT_FALSE(session_->Program().Wait(1s)) << "the program ended before the box was answered";
  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  EXPECT_EQ(ExitCode(), 1) << session_->Transcript();
  std::error_code error;
  fs::remove_all(dir, error);
}

}  // namespace
}  // namespace e2e
