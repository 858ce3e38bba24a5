#include "XSession.h"

#include <thread>

namespace e2e {

std::unique_ptr<XSession> XSession::Start(std::string& why) {
  std::unique_ptr<XSession> session(new XSession);
  try {
    session->server_ =
        std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                           "1024x768x24", "-nolisten", "tcp"},
                                  "");
  } catch (const std::exception& e) {
    why = std::string("cannot start Xvfb: ") + e.what();
    return nullptr;
  }
  // Xvfb writes its display number once it accepts connections.
  const auto number = session->server_->ReadLine(std::chrono::seconds(20));
  if (!number || number->empty()) {
    why = "Xvfb did not start (is it installed?)";
    return nullptr;
  }
  session->display_ = ":" + *number;
  session->windowManager_ = std::make_unique<Process>(std::vector<std::string>{"openbox"}, session->display_);
  const bool managed = WaitFor([&] {
    return session->Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
           std::string::npos;
  });
  // Openbox announces itself before it manages windows, and a window mapped in between may stay
  // unmanaged for good; a probe window that it lists shows that it is ready.
  const bool ready = managed && [&] {
    Process probe({"xlogo"}, session->display_);
    return WaitFor([&] { return !session->Tool({"wmctrl", "-l"}).output.empty(); });
  }();
  if (!ready) {
    why = "openbox did not take over the display " + session->display_;
    return nullptr;
  }
  return session;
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

void XSession::Pause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace e2e
