#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Launcher.h"
#include "ProgramSession.h"
#include "XSession.h"
#include "toolkit/graphics/Geometry.h"

namespace e2e {

// A window's client area and its place on the screen, and the frame around it, in screen pixels.
struct WindowGeometry {
  long x = -1, y = -1, width = -1, height = -1;
  std::vector<long> frame;  // left, right, top, bottom; empty where the window has no frame
};

// A test that drives the program on a display as a user does: keys, clicks, what the windows show
// and how they go.
class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program; the test is skipped, with the reason, when it cannot run here.
  void Launch(const Launcher& launcher);
  // Launch, then wait for the main window (main_) and, unless told not to, activate it.
  void LaunchToMainWindow(const Launcher& launcher, bool activate = true);
  // Whether the program runs and every step so far went through; a test that launches in its body
  // goes on only then.
  bool Ready() const { return session_ && !HasFatalFailure() && !IsSkipped(); }

  XSession& X() { return session_->X(); }
  ProgramSession& Session() { return *session_; }
  // The keys one after another, as xdotool names them ("alt+x", "Return").
  void Keys(const std::string& keys);
  // A click of the left button at a point of the window's client area, in screen pixels.
  void ClickAt(const std::string& window, tk::TPoint p);
  WindowGeometry GeometryOf(const std::string& window);
  // The window's properties as xprop prints them: all, or those named.
  std::string Props(const std::string& window, const std::vector<std::string>& names = {});
  // The window that has the keyboard, as a decimal id like xdotool's.
  std::string Focused();
  bool WaitFocused(const std::string& window);
  // Hidden, or destroyed as a message box is once answered.
  bool WaitGone(const std::string& window);
  // The program's exit code, or nothing while it runs on after the launcher's time for an exit.
  std::optional<int> ExitCode();

  std::unique_ptr<ProgramSession> session_;
  std::string main_;

 private:
  std::chrono::milliseconds exitTimeout_{};
};

// The program's scenarios (program_scenarios.cpp), run step for step against each launcher they are
// instantiated with: the main window shown and activated first.
class ProgramScenario : public ProgramTest, public ::testing::WithParamInterface<Launcher> {
 protected:
  void SetUp() override { LaunchToMainWindow(GetParam()); }
};

// The same on a screen of twice the density (scaled_program_scenarios.cpp), for launchers that set it.
class ScaledProgramScenario : public ProgramScenario {};

}  // namespace e2e
