#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A process the harness starts and takes down: the program, the floor or a measuring tool.
class Child {
 public:
  enum class Capture { None, Stdout, Stderr };

  // Starts `argv` (looked up in PATH) with stdin from /dev/null; the chosen stream comes back through
  // ReadLine. Raises std::runtime_error when it cannot be started.
  Child(const std::vector<std::string>& argv, Capture capture);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  // Taken just before the exec.
  std::chrono::steady_clock::time_point Started() const { return started_; }

  // The next line of the captured stream, or nothing at the deadline or at its end.
  std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline);
  // The exit code (128 + the signal for a killed child) once it has ended, or nothing at the deadline.
  std::optional<int> Wait(std::chrono::steady_clock::time_point deadline);
  void Signal(int signal);
  // Kills and reaps it unless it has ended already.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  int output_ = -1;
  std::string buffered_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace bench
