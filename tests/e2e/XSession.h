#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"

namespace e2e {

// A private X display: Xvfb on a display number it picks itself, with a window manager (openbox unless
// told otherwise) managing its windows.
class XSession {
 public:
  struct Options {
    std::vector<std::string> windowManager = {"openbox"};  // empty: none at all
    int depth = 24;                                        // of the screen's TrueColor visual
    std::string keyboardLayout;                            // for setxkbmap; empty: the server's own
    std::string screenSize = "1024x768";                   // of the first screen
    std::vector<std::string> serverArguments;              // more for Xvfb: screens, extensions
  };
  // Nothing, with the reason in `why`, when no X server can be started at all; throws
  // std::runtime_error when the window manager does not manage windows.
  static std::unique_ptr<XSession> Start(std::string& why, const Options& options);
  static std::unique_ptr<XSession> Start(std::string& why) { return Start(why, Options()); }
  bool HasWindowManager() const { return windowManager_ != nullptr; }

  const std::string& Display() const { return display_; }
  // The X server's process, for a test that stops it (SIGSTOP) as a server that no longer answers.
  pid_t ServerPid() const { return server_ ? server_->Pid() : -1; }
  ToolResult Tool(const std::vector<std::string>& argv,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // The id of the window whose title is exactly `title`, once it is mapped.
  std::optional<std::string> FindWindow(const std::string& title,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Makes the window the active one, asking again while the window manager is busy with another.
  bool Activate(const std::string& id) const;
  // The server goes as in a crash (SIGKILL); the socket and lock file it leaves behind are removed.
  // (Otherwise the session ends its processes with SIGTERM, and they take their own files down.)
  void KillServer();
  // Waits until `probe` holds, asking again every few milliseconds; false on timeout.
  template <typename Probe>
  static bool WaitFor(Probe probe, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  XSession() = default;
  static void Pause();

  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
  std::string display_;
};

template <typename Probe>
bool XSession::WaitFor(Probe probe, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!probe()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pause();
  }
  return true;
}

}  // namespace e2e
