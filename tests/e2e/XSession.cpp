#include "XSession.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace e2e {

namespace {

// A display number of its own for each server. Left to choose, Xvfb takes the lowest free number, which
// may be one whose server is still shutting down: a probe reaches the old server, whose exit then takes
// the socket away from the new one. Numbers drawn from a wide range are almost never reused at once.
int RandomDisplayNumber() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(1000, 29999)(generator);
}

// Whether `tool` is a program on the PATH.
bool Installed(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "";
  while (!dirs.empty()) {
    const std::size_t end = std::min(dirs.find(':'), dirs.size());
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, end)) / tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    dirs.remove_prefix(std::min(end + 1, dirs.size()));
  }
  return false;
}

}  // namespace

std::unique_ptr<XSession> XSession::Start(std::string& why, const Options& options) {
  // A missing tool is a reason to skip, not a failure of the program.
  std::vector<std::string> tools{"Xvfb", "xprop", "xdotool", "xwininfo"};
  if (!options.keyboardLayout.empty()) tools.push_back("setxkbmap");
  if (!options.windowManager.empty())
    tools.insert(tools.end(), {options.windowManager.front(), "wmctrl", "xlogo"});
  for (const std::string& tool : tools) {
    if (!Installed(tool)) {
      why = tool + " is not installed";
      return nullptr;
    }
  }
  // A number taken by another run, or a session that does not work, is started afresh, a few times.
  constexpr int kAttempts = 3;
  std::string failure;
  bool serverStarted = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::unique_ptr<XSession> session(new XSession);
    // Appended rather than `":" + number`, which GCC 12 at -O3 warns about falsely (-Wrestrict).
    std::string display = ":";
    display += std::to_string(RandomDisplayNumber());
    try {
      std::vector<std::string> argv{"Xvfb", display, "-displayfd", "1", "-screen", "0",
                                    options.screenSize + "x" + std::to_string(options.depth), "-nolisten",
                                    "tcp",
                                    // Without a window manager every tool is the last client when it
                                    // leaves, and a server that resets then refuses whoever connects
                                    // meanwhile (and forgets a layout set before the program starts).
                                    "-noreset"};
      argv.insert(argv.end(), options.serverArguments.begin(), options.serverArguments.end());
      session->server_ = std::make_unique<Process>(argv, "");
    } catch (const std::exception& e) {
      why = std::string("cannot start Xvfb: ") + e.what();
      return nullptr;
    }
    // Xvfb writes its display number once it accepts connections.
    const auto number = session->server_->ReadLine(std::chrono::seconds(20));
    if (!number || number->empty()) {
      failure = "Xvfb did not start on the display " + display;
      continue;
    }
    serverStarted = true;
    session->display_ = ":" + *number;
    if (session->Tool({"xprop", "-root", "-len", "0", "_NET_SUPPORTED"}).exitCode != 0) {
      failure = "the display " + session->display_ + " that Xvfb reported does not answer";
      continue;
    }
    if (!options.keyboardLayout.empty() &&
        session->Tool({"setxkbmap", "-layout", options.keyboardLayout}).exitCode != 0)
      throw std::runtime_error("setxkbmap could not set the layout " + options.keyboardLayout);
    if (options.windowManager.empty()) return session;
    session->windowManager_ = std::make_unique<Process>(options.windowManager, session->display_);
    // A window manager may announce itself before it manages windows, and a window mapped in between
    // stays unmanaged for good; a probe window that it lists shows that it is ready, and a probe it
    // missed is replaced by a fresh one.
    const auto managed = [&] {
      if (!session->Tool({"wmctrl", "-l"}).output.empty()) return true;
      // A manager without the desktop hints (twm) shows that it is ready by framing the probe.
      const std::string probe = session->Tool({"xdotool", "search", "--name", "^xlogo$"}).output;
      if (probe.empty()) return false;
      const std::string tree =
          session->Tool({"xwininfo", "-tree", "-id", probe.substr(0, probe.find('\n'))}).output;
      const std::size_t parent = tree.find("Parent window id:");
      return parent != std::string::npos && tree.find("(the root window)", parent) > tree.find('\n', parent);
    };
    // A probe mapped while the manager still starts up can take it down when it goes (xfwm4 dies of
    // it), so the first one waits until the manager has announced itself; one without the desktop
    // hints (twm) never does and gets its probe after the bound.
    WaitFor([&] { return session->Tool({"wmctrl", "-m"}).exitCode == 0; }, std::chrono::seconds(2));
    constexpr int kProbes = 5;
    bool ready = false;
    for (int probe = 0; probe < kProbes && !ready; ++probe) {
      Process window({"xlogo"}, session->display_);
      ready = WaitFor(managed, std::chrono::seconds(3));
    }
    if (!ready) {
      failure = options.windowManager.front() + " did not manage windows on the display " + session->display_;
      continue;
    }
    // The session is only ready once the manager has let the probe go and is still running.
    WaitFor(
        [&] {
          return session->Tool({"xdotool", "search", "--name", "^xlogo$"}).output.empty();
        },
        std::chrono::seconds(3));
    if (!session->windowManager_->Wait(std::chrono::milliseconds(100))) return session;
    failure =
        options.windowManager.front() + " ended after managing its first window on " + session->display_;
  }
  // Only a missing X server is a reason to skip; a window manager that does not work is a failure.
  if (!serverStarted) {
    why = failure + " (is it installed?)";
    return nullptr;
  }
  throw std::runtime_error(failure);
}

ToolResult XSession::Tool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
  return RunTool(argv, display_, timeout);
}

std::optional<std::string> XSession::FindWindow(const std::string& title,
                                                std::chrono::milliseconds timeout) const {
  std::string id;
  const bool found = WaitFor(
      [&] {
        const ToolResult r = Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
        id = r.output.substr(0, r.output.find('\n'));
        return r.exitCode == 0 && !id.empty();
      },
      timeout);
  if (!found) return std::nullopt;
  return id;
}

bool XSession::Activate(const std::string& id) const {
  return WaitFor([&] {
    Tool({"xdotool", "windowactivate", "--sync", id}, std::chrono::seconds(2));
    return Tool({"xdotool", "getactivewindow"}).output == id + "\n";
  });
}

void XSession::KillServer() {
  if (!server_) return;
  kill(server_->Pid(), SIGKILL);
  server_->Wait(std::chrono::seconds(5));
  const std::string number = display_.substr(1);
  std::error_code ignored;
  std::filesystem::remove("/tmp/.X11-unix/X" + number, ignored);
  std::filesystem::remove("/tmp/.X" + number + "-lock", ignored);
}

void XSession::Pause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace e2e
