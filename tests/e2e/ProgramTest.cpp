/*
 * Drives a launched program from outside by running xdotool, xwininfo and xprop on its display and
 * reading what they print. Launch sets session_, which X() and the other helpers dereference, so
 * it must have succeeded first. The waiting helpers poll through XSession::WaitFor until the state
 * is seen or time runs out.
 */
#include "ProgramTest.h"

#include "XTools.h"

namespace e2e {

void ProgramTest::Launch(const Launcher& launcher) {
  std::string why;
  exitTimeout_ = launcher.exit;
  session_ = launcher.start(why);
  // The skip returns from this function only, so callers must look at session_ themselves.
  if (!session_) GTEST_SKIP() << "The program cannot run here (" << launcher.name << "): " << why;
}

void ProgramTest::LaunchToMainWindow(const Launcher& launcher, bool activate) {
  Launch(launcher);
  if (!session_) return;
  const auto id = X().FindWindow("Morvello", launcher.firstWindow);
  ASSERT_TRUE(id) << "the main window never showed\n" << session_->Transcript();
  main_ = *id;
  if (activate) {
    ASSERT_TRUE(X().Activate(main_));
  }
}

void ProgramTest::Keys(const std::string& keys) {
  ASSERT_EQ(X().Tool({"xdotool", "key", "--delay", "30", keys}).exitCode, 0) << keys;
}

void ProgramTest::ClickAt(const std::string& window, tk::TPoint p) {
  const ToolResult clicked = X().Tool(
      {"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y), "click", "1"});
  ASSERT_EQ(clicked.exitCode, 0) << clicked.output;
}

// A number whose label xwininfo did not print comes back as -1, for instance when the window is
// gone.
WindowGeometry ProgramTest::GeometryOf(const std::string& window) {
  WindowGeometry g;
  const std::string info = X().Tool({"xwininfo", "-id", window}).output;
  g.x = Field(info, "Absolute upper-left X:");
  g.y = Field(info, "Absolute upper-left Y:");
  g.width = Field(info, "Width:");
  g.height = Field(info, "Height:");
  g.frame = Numbers(X().Tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).output);
  return g;
}

std::string ProgramTest::Props(const std::string& window, const std::vector<std::string>& names) {
  std::vector<std::string> argv{"xprop", "-id", window};
  argv.insert(argv.end(), names.begin(), names.end());
  return X().Tool(argv).output;
}

std::string ProgramTest::Focused() {
  const std::string out = X().Tool({"xdotool", "getwindowfocus", "-f"}).output;
  // Without a newline find gives npos, and substr then keeps the whole text.
  return out.substr(0, out.find('\n'));
}

bool ProgramTest::WaitFocused(const std::string& window) {
  return XSession::WaitFor([&] { return Focused() == window; });
}

bool ProgramTest::WaitGone(const std::string& window) {
  return XSession::WaitFor([&] {
    const ToolResult info = X().Tool({"xwininfo", "-id", window});
    // A destroyed window makes xwininfo fail; a hidden one still answers, but as unmapped.
    return info.exitCode != 0 || info.output.find("IsUnMapped") != std::string::npos;
  });
}

std::optional<int> ProgramTest::ExitCode() {
  // Can be asked again after the exit, as Process keeps the code.
  return session_->Program().Wait(exitTimeout_);
}

}  // namespace e2e
