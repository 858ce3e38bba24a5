/*
 * Starts a child process with posix_spawnp, reads one of its streams line by line and collects its
 * exit status. The constructor makes the pipe and starts the child, ReadLine gathers what the pipe
 * delivers in a buffer, and Wait polls for the end and stores the status. Once that status is
 * stored, Signal and Kill leave the pid alone, because the kernel may have given it to another
 * process.
 */
#include "Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace bench {

Child::Child(const std::vector<std::string>& argv, Capture capture) {
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawnp finds the end of the argument list by this null pointer.
  args.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (capture != Capture::None) {
    // O_CLOEXEC keeps both pipe ends out of the new program; the copy made by dup2 loses the flag
    // and stays open there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1],
                                     capture == Capture::Stdout ? STDOUT_FILENO : STDERR_FILENO);
  }
  started_ = std::chrono::steady_clock::now();
  const int error = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (capture != Capture::None) {
    // The parent must drop its write end, or the read end would not report the end of the stream
    // when the child has gone.
    close(pipeFds[1]);
    output_ = pipeFds[0];
  }
  if (error != 0) {
    if (output_ >= 0) close(output_);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

Child::~Child() {
  Kill();
  if (output_ >= 0) close(output_);
}

std::optional<std::string> Child::ReadLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    if (output_ < 0) return std::nullopt;
    // Rounded up, so that 0.3 ms left polls for 1 ms and does not count as over.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd fd{output_, POLLIN, 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) {
      close(output_);
      output_ = -1;
      continue;
    }
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

std::optional<int> Child::Wait(std::chrono::steady_clock::time_point deadline) {
  while (!status_) {
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      // A child killed by signal 9 is stored as 128 + 9 = 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    } else if (done < 0 && errno != EINTR) {
      status_ = -1;
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return status_;
}

void Child::Signal(int signal) {
  if (!status_) kill(pid_, signal);
}

void Child::Kill() {
  // kill() takes a pid of 0 or below as a group of processes, not one.
  if (status_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait(std::chrono::steady_clock::time_point::max());
}

}  // namespace bench
