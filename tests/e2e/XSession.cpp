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
  if (!managed) {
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

void XSession::Pause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace e2e
