#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramSession.h"
#include "XSession.h"

namespace e2e {

// One way of starting the program for a scenario: which build, on what desktop, with which settings.
// The same scenario runs against each (the X11 program, the Windows one under Wine).
struct Launcher {
  std::string name;  // a test-name part: letters and digits only
  // Nothing, with the reason in `why`, when the program cannot run here.
  std::function<std::unique_ptr<ProgramSession>(std::string& why)> start;
  // How long the first window may take (Wine's first start in a fresh prefix takes a few seconds), and
  // the program's exit once asked to close.
  std::chrono::milliseconds firstWindow = std::chrono::seconds(20);
  std::chrono::milliseconds exit = std::chrono::seconds(10);
};

// Parameterised tests name and print a launcher by its name alone.
void PrintTo(const Launcher& launcher, std::ostream* out);
std::string LauncherName(const ::testing::TestParamInfo<Launcher>& info);

// The native program (`argv`, the program's path first or after `env` settings) on a display set up as
// `options` say; `prepare` runs on the display before the program starts.
Launcher NativeProgram(std::string name, std::vector<std::string> argv, XSession::Options options = {},
                       std::function<void(XSession&)> prepare = {});

}  // namespace e2e
