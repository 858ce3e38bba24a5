// The installed Debian package started as a desktop starts it: the program its desktop entry's Exec line
// names, found on the PATH, on a private X display; the run to the maximum, then Alt+C ends it with 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "FirstRunTest.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The words of the entry's Exec line, field codes (%f, %U ...) dropped; empty when there is none.
std::vector<std::string> ExecLine(const fs::path& entry) {
  std::ifstream in(entry);
  bool inMainGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) inMainGroup = line == "[Desktop Entry]";
    if (!inMainGroup || !line.starts_with("Exec=")) continue;
    std::istringstream words(line.substr(5));
    std::vector<std::string> argv;
    for (std::string word; words >> word;)
      if (!word.starts_with("%")) argv.push_back(word);
    return argv;
  }
  return {};
}

// A program name looked up on the PATH as the desktop does; a path stays as it is.
fs::path OnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

using InstalledPackage = FirstRunTest;

TEST_F(InstalledPackage, StartsFromItsDesktopEntryRunsToTheMaximumAndAltCEndsIt) {
  const std::vector<std::string> argv = ExecLine(MORVELLO_DESKTOP_ENTRY);
  ASSERT_FALSE(argv.empty()) << "no Exec line in " << MORVELLO_DESKTOP_ENTRY;
  const fs::path program = OnPath(argv[0]);
  EXPECT_EQ(program, "/usr/bin/morvello") << "the Exec line starts another program than the package's";
  ASSERT_FALSE(program.empty()) << argv[0] << " is not on the PATH";

  std::vector<std::string> command = argv;
  command[0] = program.string();
  RunToTheMaximumAndClose(NativeProgram("Installed", command));
}

}  // namespace
}  // namespace e2e
