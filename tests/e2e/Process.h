#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A child process with its standard output on a pipe. Every wait has a timeout, so a test never hangs
// on a program that misbehaves; the destructor ends what is still running.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::string& display);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  // The next line of output, or nothing if none came within the timeout or the output closed.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Everything up to the end of the output, or what came within the timeout.
  std::string ReadAll(std::chrono::milliseconds timeout);
  // The exit code, or nothing if the process is still running after the timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Asks the process to end (SIGTERM) and waits, so that it can take down what it made (an X server
  // its socket); kills it when it is still there after `grace`.
  void End(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  bool ReadMore(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int output_ = -1;
  std::string buffer_;
  std::optional<int> exitCode_;
};

struct ToolResult {
  int exitCode = -1;
  std::string output;
};

// Runs a command-line tool to its end, killed after the timeout (exit code -1 then).
ToolResult RunTool(const std::vector<std::string>& argv, const std::string& display,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace e2e
