/*
 * Starts a Windows program under Wine in a throwaway copy of a prepared prefix, on an X display of
 * its own. Start builds the session in steps: display, work directory, prefix copy, registry
 * import, program. Each later step needs the earlier ones, and the destructor takes them down in
 * reverse. Every Wine command names the same prefix, which is what puts it under the same
 * wineserver.
 */
#include "WineSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace e2e {
namespace {

// The settings of tests/wine/wine-env.sh, which the scripts share.
const char* const kDllOverrides = "WINEDLLOVERRIDES=mscoree=;mshtml=;winebus.sys=d;wineusb.sys=d";

}  // namespace

std::unique_ptr<WineSession> WineSession::Start(const std::filesystem::path& program, std::string& why,
                                                const std::string& registry,
                                                const std::vector<std::string>& launcher) {
  const char* templatePrefix = std::getenv("MORVELLO_WINE_TEMPLATE");
  // A prefix that Wine has set up holds system.reg, so a directory without it is not taken for a
  // template.
  if (!templatePrefix || !std::filesystem::exists(std::filesystem::path(templatePrefix) / "system.reg")) {
    why = "no Wine prefix to copy (MORVELLO_WINE_TEMPLATE)";
    return nullptr;
  }
  auto x = XSession::Start(why);
  if (!x) return nullptr;
  // The constructor is private, so make_unique cannot be used. From here on every early return or
  // exception destroys the session, which removes what has been made so far.
  std::unique_ptr<WineSession> session(new WineSession);
  session->x_ = std::move(x);
  std::error_code error;
  // Display number and process id keep parallel sessions apart: display :7 in process 1234 gives
  // morvello-wine-7-1234.
  session->work_ = std::filesystem::temp_directory_path() /
                   ("morvello-wine-" + session->x_->Display().substr(1) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(session->work_, error);
  std::filesystem::create_directories(session->work_);
  const std::string prefix = (session->work_ / "prefix").string();
  if (RunTool({MORVELLO_WINE_SCRIPTS "/copy-prefix.sh", templatePrefix, prefix}, session->x_->Display())
          .exitCode != 0) {
    why = "cannot copy the Wine prefix";
    return nullptr;
  }
  if (!registry.empty()) {
    const std::filesystem::path file = session->work_ / "settings.reg";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // regedit reads it.
    std::ofstream(file) << registry;
    // Wine sees the Linux file system as drive Z:.
    std::string windowsPath = "Z:" + file.string();
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    const ToolResult imported = RunTool({"env", "WINEPREFIX=" + prefix, kDllOverrides, "WINEDEBUG=-all",
                                         "wine", "regedit", "/S", windowsPath},
                                        session->x_->Display(), std::chrono::seconds(60));
    // A failed import throws instead of filling `why`, so it is not reported like a missing Wine
    // or display.
    if (imported.exitCode != 0) throw std::runtime_error("regedit could not import " + registry);
  }
  std::vector<std::string> argv{"env", "WINEPREFIX=" + prefix, kDllOverrides, "WINEDEBUG=-all", "wine"};
  argv.insert(argv.end(), launcher.begin(), launcher.end());
  argv.push_back(program.string());
  session->program_ = std::make_unique<Process>(argv, session->x_->Display());
  return session;
}

WineSession::~WineSession() {
  // The program goes first, then the wineserver, and only then the directory they were using. The
  // display is still needed here for RunTool.
  program_.reset();
  if (!work_.empty()) {
    RunTool({"env", "WINEPREFIX=" + (work_ / "prefix").string(), "wineserver", "--kill"}, x_->Display());
    std::error_code error;
    std::filesystem::remove_all(work_, error);
  }
}

std::unique_ptr<Process> WineSession::RunBeside(const std::vector<std::string>& argv) {
  std::vector<std::string> command{"env", "WINEPREFIX=" + (work_ / "prefix").string(), kDllOverrides,
                                   "WINEDEBUG=-all", "wine"};
  command.insert(command.end(), argv.begin(), argv.end());
  return std::make_unique<Process>(command, x_->Display());
}

std::string WineSession::Transcript() {
  // A wait of zero only asks whether the program has ended, so a running one is not held up.
  const auto exitCode = program_->Wait(std::chrono::milliseconds(0));
  std::string all = exitCode ? "[the program ended with " + std::to_string(*exitCode) + "]\n" : "";
  return all + program_->ReadAll(std::chrono::milliseconds(100));
}

Launcher WineProgram(std::string name, std::filesystem::path program, std::string registry,
                     std::vector<std::string> launcher) {
  Launcher wine;
  wine.name = std::move(name);
  // The lambda owns its copies, so the launcher can outlive the arguments and start more than one
  // session.
  wine.start = [program = std::move(program), registry = std::move(registry),
                launcher = std::move(launcher)](std::string& why) -> std::unique_ptr<ProgramSession> {
    return WineSession::Start(program, why, registry, launcher);
  };
  wine.firstWindow = std::chrono::seconds(60);
  wine.exit = std::chrono::seconds(20);
  return wine;
}

}  // namespace e2e
