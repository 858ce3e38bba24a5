#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "XSession.h"

namespace e2e {

// A Windows program under Wine on a private X display with openbox, in a private copy of the test
// run's prefix (MORVELLO_WINE_TEMPLATE, copied by copy-prefix.sh) that goes, with its wineserver, when the
// session ends.
class WineSession {
 public:
  // Nothing, with the reason in `why`, when no X server can be started or Wine or the prefix is
  // missing. A registry file, when given, is imported into the prefix before the program starts;
  // `launcher` comes between wine and the program (start /min ... starts it minimized).
  static std::unique_ptr<WineSession> Start(const std::filesystem::path& program, std::string& why,
                                            const std::filesystem::path& registry = {},
                                            const std::vector<std::string>& launcher = {});
  ~WineSession();

  XSession& X() { return *x_; }
  Process& Program() { return *program_; }
  // The program's own process, once Wine has started it (the loader's process is replaced by it).
  pid_t Pid() const { return program_->Pid(); }
  // What Wine and the program wrote, and whether the program has ended, for failure messages.
  std::string Transcript();

 private:
  WineSession() = default;

  std::unique_ptr<XSession> x_;
  std::filesystem::path work_;
  std::unique_ptr<Process> program_;
};

}  // namespace e2e
