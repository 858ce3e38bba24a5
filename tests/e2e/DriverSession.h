#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "ProgramSession.h"
#include "XSession.h"

namespace e2e {

// A program under test on a private X display, with its output read line by line.
class DriverSession : public ProgramSession {
 public:
  // Nothing, with the reason in `why`, when no X server can be started (see XSession::Start).
  static std::unique_ptr<DriverSession> Start(const std::string& program, std::string& why);
  // The same for a command line, on a display set up as `options` say; `prepare` runs on the display
  // before the program starts.
  static std::unique_ptr<DriverSession> Start(const std::vector<std::string>& argv, std::string& why,
                                              const XSession::Options& options,
                                              const std::function<void(XSession&)>& prepare = {});
  static std::unique_ptr<DriverSession> Start(const std::vector<std::string>& argv, std::string& why,
                                              const std::function<void(XSession&)>& prepare) {
    return Start(argv, why, XSession::Options(), prepare);
  }

  XSession& X() override { return *x_; }
  Process& Program() override { return *program_; }
  // The first line holding `text` from Lines()[since] on, reading more output until it comes; every line
  // read stays in Lines().
  std::optional<std::string> WaitForLine(const std::string& text, std::size_t since = 0,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
  const std::vector<std::string>& Lines() const { return lines_; }
  // Lines read since `mark` (an earlier size of Lines()) that hold `text`.
  std::vector<std::string> LinesWith(const std::string& text, std::size_t mark = 0) const;
  std::string Transcript() override;

 private:
  std::unique_ptr<XSession> x_;
  std::unique_ptr<Process> program_;
  std::vector<std::string> lines_;
};

}  // namespace e2e
