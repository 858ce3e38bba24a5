#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Launcher.h"
#include "Process.h"
#include "ProgramSession.h"
#include "XSession.h"

namespace e2e {

// A Windows program under Wine on a private X display with openbox, in a private copy of the test
// run's prefix (MORVELLO_WINE_TEMPLATE, copied by copy-prefix.sh) that goes, with its wineserver, when the
// session ends.
class WineSession : public ProgramSession {
 public:
  // Nothing, with the reason in `why`, when no X server can be started or Wine or the prefix is
  // missing. Registry settings (a .reg file's text), when given, are imported into the prefix before
  // the program starts; `launcher` comes between wine and the program (start /min ... starts it
  // minimized).
  static std::unique_ptr<WineSession> Start(const std::filesystem::path& program, std::string& why,
                                            const std::string& registry = {},
                                            const std::vector<std::string>& launcher = {});
  ~WineSession() override;

  XSession& X() override { return *x_; }
  Process& Program() override { return *program_; }
  // The program's own process, once Wine has started it (the loader's process is replaced by it).
  pid_t Pid() const { return program_->Pid(); }
  // What Wine and the program wrote, and whether the program has ended.
  std::string Transcript() override;
  // Another Windows program in the same prefix and on the same display, beside the program.
  std::unique_ptr<Process> RunBeside(const std::vector<std::string>& argv);

 private:
  WineSession() = default;

  std::unique_ptr<XSession> x_;
  std::filesystem::path work_;
  std::unique_ptr<Process> program_;
};

// The Windows program under Wine, as WineSession::Start takes it.
Launcher WineProgram(std::string name, std::filesystem::path program, std::string registry = {},
                     std::vector<std::string> launcher = {});

}  // namespace e2e
