/*
 * Runs a program on its own X display and keeps the lines read from it. WaitForLine moves output
 * from the process into lines_, while LinesWith and Transcript look only at what is already there.
 * A size of that list serves as a mark for searching later output alone.
 */
#include "DriverSession.h"

namespace e2e {

std::unique_ptr<DriverSession> DriverSession::Start(const std::string& program, std::string& why) {
  return Start({program}, why, XSession::Options());
}

std::unique_ptr<DriverSession> DriverSession::Start(const std::vector<std::string>& argv, std::string& why,
                                                    const XSession::Options& options,
                                                    const std::function<void(XSession&)>& prepare) {
  auto x = XSession::Start(why, options);
  if (!x) return nullptr;
  if (prepare) prepare(*x);
  std::unique_ptr<DriverSession> session(new DriverSession);
  // Members are destroyed in reverse order of declaration, so the program is killed before its
  // display goes.
  session->x_ = std::move(x);
  session->program_ = std::make_unique<Process>(argv, session->x_->Display());
  return session;
}

std::optional<std::string> DriverSession::WaitForLine(const std::string& text, std::size_t since,
                                                      std::chrono::milliseconds timeout) {
  // ReadLine never gives a line twice, so those already read are searched first.
  for (std::size_t i = since; i < lines_.size(); ++i) {
    if (lines_[i].find(text) != std::string::npos) return lines_[i];
  }
  // One deadline for the whole call, so steady output without a match cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto line = program_->ReadLine(left);
    if (!line) return std::nullopt;
    lines_.push_back(*line);
    // `since` may lie past the end: with 3 lines read and `since` at 5, the next two are stored
    // but cannot match.
    if (lines_.size() > since && line->find(text) != std::string::npos) return line;
  }
}

std::vector<std::string> DriverSession::LinesWith(const std::string& text, std::size_t mark) const {
  std::vector<std::string> found;
  for (std::size_t i = mark; i < lines_.size(); ++i) {
    if (lines_[i].find(text) != std::string::npos) found.push_back(lines_[i]);
  }
  return found;
}

std::string DriverSession::Transcript() {
  const auto exitCode = program_->Wait(std::chrono::milliseconds(0));
  std::string all = exitCode ? "[the program ended with " + std::to_string(*exitCode) + "]\n" : "";
  for (const std::string& line : lines_)
    all += line + '\n';
  return all;
}

}  // namespace e2e
