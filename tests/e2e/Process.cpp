/*
 * Starts a child with its standard output on a pipe, then collects its text and exit status
 * against deadlines. ReadLine and ReadAll both draw on buffer_, which ReadMore fills chunk by
 * chunk, so text left behind one line is there for the next call. Wait reaps the child once and
 * keeps the code in exitCode_, which End checks so that it never signals a pid already reaped.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait for ever".
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::string& display) {
  int pipeFds[2];
  // Close-on-exec keeps later children from inheriting these ends; the copy dup2 makes on standard
  // output survives exec.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when exec failed; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of the output.
  close(pipeFds[1]);
  output_ = pipeFds[0];
}

Process::~Process() {
  End();
  if (output_ >= 0) close(output_);
}

bool Process::ReadMore(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    pollfd fd{output_, POLLIN, 0};
    const int ready = poll(&fd, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[65536];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    // Zero is the end of the output, and callers see it just like a timeout.
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> Process::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return line;
    }
    if (!ReadMore(deadline)) return std::nullopt;
  }
}

std::string Process::ReadAll(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (ReadMore(deadline)) {
  }
  return std::exchange(buffer_, {});
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  if (exitCode_) return exitCode_;
  const auto deadline = Clock::now() + timeout;
  // Asks at least once, even with a timeout of zero.
  do {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child killed by SIGKILL (9) gives 137, as in a shell.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exitCode_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < deadline);
  return std::nullopt;
}

void Process::End(std::chrono::milliseconds grace) {
  if (pid_ <= 0 || exitCode_) return;
  kill(pid_, SIGTERM);
  if (Wait(grace)) return;
  kill(pid_, SIGKILL);
  Wait(std::chrono::seconds(5));
}

ToolResult RunTool(const std::vector<std::string>& argv, const std::string& display,
                   std::chrono::milliseconds timeout) {
  Process tool(argv, display);
  ToolResult result;
  const auto deadline = Clock::now() + timeout;
  // Read before waiting, since a child blocked on a full pipe would never exit.
  result.output = tool.ReadAll(timeout);
  result.exitCode = tool.Wait(std::chrono::milliseconds(RemainingMs(deadline))).value_or(-1);
  return result;
}

}  // namespace e2e
