// The Windows release under Wine as a user or an administrator gets it: the installer run silently into
// a fresh prefix, for the current user and for all users; the files, the Start menu shortcut and the
// Add/Remove Programs entry it makes; the installed program's first run; the silent uninstall leaving
// nothing behind. And the zip's program run from a folder whose name is not ASCII.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FirstRunTest.h"
#include "Process.h"
#include "VersionResource.h"
#include "WineSession.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kDist = MORVELLO_RELEASE_DIST;
const std::string kSetup = kDist + "/morvello-" MORVELLO_VERSION "-setup.exe";
const std::string kZip = kDist + "/morvello-" MORVELLO_VERSION "-win32.zip";
const std::string kProgram = kDist + "/morvello.exe";
const std::vector<std::string> kInstalledFiles = {"morvello.exe", "uninstall.exe", "README.txt",
                                                  "LICENSE.txt", "LICENSE-font.txt"};

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A private copy of the run's prefix (MORVELLO_WINE_TEMPLATE), fresh as after wineboot, that goes with
// its wineserver at the end of the test.
class Prefix {
 public:
  explicit Prefix(std::string& why) {
    const char* source = std::getenv("MORVELLO_WINE_TEMPLATE");
    if (!source || !fs::exists(fs::path(source) / "system.reg")) {
      why = "no Wine prefix to copy (MORVELLO_WINE_TEMPLATE)";
      return;
    }
    template_ = source;
    dir_ = fs::path(testing::TempDir()) / ("morvello-release-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    if (RunTool({MORVELLO_WINE_SCRIPTS "/copy-prefix.sh", template_, dir_.string()}, "", 60s).exitCode != 0)
      why = "cannot copy the Wine prefix";
  }
  ~Prefix() {
    if (dir_.empty()) return;
    RunTool({"env", "WINEPREFIX=" + dir_.string(), "wineserver", "--kill"}, "");
    fs::remove_all(dir_);
  }
  bool Ready() const { return fs::exists(dir_ / "system.reg"); }
  const fs::path& Dir() const { return dir_; }
  fs::path DriveC() const { return dir_ / "drive_c"; }
  // The prefix's user, as Wine names the profile folder after the Unix user.
  std::string User() const {
    for (const auto& entry : fs::directory_iterator(DriveC() / "users"))
      if (entry.path().filename() != "Public") return entry.path().filename().string();
    return {};
  }

  // A Windows command run to its end, with no display (the installer needs none when silent); then
  // everything it started in the prefix ended too, as an uninstaller's copy of itself in the temp
  // folder does its work after the uninstaller has returned.
  ToolResult Wine(const std::vector<std::string>& command) {
    // No menu builder: Wine would copy the Start menu's shortcut into this machine's own menus.
    std::vector<std::string> argv{"env",
                                  "-u",
                                  "DISPLAY",
                                  "WINEPREFIX=" + dir_.string(),
                                  "WINEDEBUG=-all",
                                  "WINEDLLOVERRIDES=mscoree=;mshtml=;winebus.sys=d;wineusb.sys=d;"
                                  "winemenubuilder.exe=d",
                                  "wine"};
    argv.insert(argv.end(), command.begin(), command.end());
    ToolResult result = RunTool(argv, "", 120s);
    RunTool({"env", "WINEPREFIX=" + dir_.string(), "wineserver", "--wait"}, "", 60s);
    return result;
  }

  // Every path under drive_c, relative to it, folders ending in '/'.
  std::set<std::string> Tree() const {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(DriveC()))
      paths.insert(fs::relative(entry.path(), DriveC()).string() + (entry.is_directory() ? "/" : ""));
    return paths;
  }

  // The values of a registry key, name to data as reg shows them; empty when the key is missing.
  std::map<std::string, std::string> Key(const std::string& key) {
    const ToolResult query = Wine({"reg", "query", key, "/reg:32"});
    std::map<std::string, std::string> values;
    if (query.exitCode != 0) return values;
    std::istringstream lines(query.output);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      std::string name, type;
      if (!(words >> name >> type) || !type.starts_with("REG_")) continue;
      std::string data;
      std::getline(words >> std::ws, data);
      values[name] = data;
    }
    return values;
  }

  // The registry's files as text, for a search for anything left of the program.
  std::string Registry() const { return FileBytes(dir_ / "user.reg") + FileBytes(dir_ / "system.reg"); }

 private:
  std::string template_;
  fs::path dir_;
};

// Where an install of one kind puts things, relative to drive_c and as Windows names them.
struct InstallKind {
  std::string name;
  std::vector<std::string> switches;
  std::string folder;    // under drive_c; {user} is the prefix's user
  std::string shortcut;  // the Start menu's shortcut, under drive_c
  std::string uninstallKey;
};

void PrintTo(const InstallKind& kind, std::ostream* out) {
  *out << kind.name;
}

std::string ForUser(std::string text, const std::string& user) {
  for (auto at = text.find("{user}"); at != std::string::npos; at = text.find("{user}"))
    text.replace(at, 6, user);
  return text;
}

std::string WindowsPath(const std::string& underDriveC) {
  std::string path = "C:\\" + underDriveC;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

class SilentInstall : public FirstRunTest, public testing::WithParamInterface<InstallKind> {};

TEST_P(SilentInstall, MakesTheFilesShortcutAndEntryRunsAndUninstallsToNothing) {
  const InstallKind& kind = GetParam();
  std::string why;
  Prefix prefix(why);
  if (!prefix.Ready()) GTEST_SKIP() << why;
  const std::string user = prefix.User();
  const std::string folder = ForUser(kind.folder, user);
  const std::string windowsFolder = WindowsPath(folder);
  const std::set<std::string> before = prefix.Tree();

  std::vector<std::string> setup{kSetup};
  setup.insert(setup.end(), kind.switches.begin(), kind.switches.end());
  const ToolResult installed = prefix.Wine(setup);
  ASSERT_EQ(installed.exitCode, 0) << installed.output;

  for (const std::string& file : kInstalledFiles)
    EXPECT_TRUE(fs::is_regular_file(prefix.DriveC() / folder / file)) << folder << "/" << file;
  EXPECT_TRUE(FileBytes(prefix.DriveC() / folder / "morvello.exe") == FileBytes(kProgram))
      << "the installed program is not the release's";
  const std::string shortcut = FileBytes(prefix.DriveC() / ForUser(kind.shortcut, user));
  EXPECT_NE(shortcut.find(windowsFolder + "\\morvello.exe"), std::string::npos)
      << "the Start menu shortcut does not start the installed program";

  std::map<std::string, std::string> entry = prefix.Key(kind.uninstallKey);
  const std::string uninstaller = "\"" + windowsFolder + "\\uninstall.exe\"";
  EXPECT_EQ(entry["DisplayName"], "Morvello");
  EXPECT_EQ(entry["DisplayVersion"], MORVELLO_VERSION);
  EXPECT_EQ(entry["Publisher"], "The Morvello team");
  EXPECT_EQ(entry["DisplayIcon"], windowsFolder + "\\morvello.exe,0");
  EXPECT_EQ(entry["InstallLocation"], windowsFolder);
  EXPECT_EQ(entry["UninstallString"], uninstaller);
  EXPECT_EQ(entry["QuietUninstallString"], uninstaller + " /S");
  // Kilobytes, as Add/Remove Programs shows them: at least the program's own size.
  const auto programKb = static_cast<unsigned long>(fs::file_size(kProgram) / 1024);
  EXPECT_GE(std::stoul(entry.count("EstimatedSize") ? entry["EstimatedSize"] : "0", nullptr, 16), programKb);

  // The installed program, started from its Windows path in a copy of this prefix.
  {
    const char* runTemplate = std::getenv("MORVELLO_WINE_TEMPLATE");
    const std::string saved = runTemplate ? runTemplate : "";
    setenv("MORVELLO_WINE_TEMPLATE", prefix.Dir().c_str(), 1);
    RunToTheMaximumAndClose(WineProgram("Installed", windowsFolder + "\\morvello.exe"));
    session_.reset();
    setenv("MORVELLO_WINE_TEMPLATE", saved.c_str(), 1);
  }
  if (IsSkipped()) return;

  const ToolResult removed = prefix.Wine({windowsFolder + "\\uninstall.exe", "/S"});
  EXPECT_EQ(removed.exitCode, 0) << removed.output;
  // The uninstaller runs from a copy in the temp folder that Windows deletes at the next restart.
  prefix.Wine({"wineboot", "--restart"});
  const std::set<std::string> after = prefix.Tree();
  const std::string temp = "users/" + user + "/Temp/";
  for (const std::string& path : after) {
    if (before.count(path)) continue;
    // NSIS's own temp folder stays, empty, as on Windows.
    const bool emptyTempFolder =
        path.starts_with(temp) && path.ends_with("/") && path.find("~nsu") != std::string::npos;
    EXPECT_TRUE(emptyTempFolder) << "left behind: " << path;
  }
  for (const std::string& path : before)
    EXPECT_TRUE(after.count(path)) << "the uninstaller removed what it had not made: " << path;
  EXPECT_TRUE(prefix.Key(kind.uninstallKey).empty()) << "the uninstall entry is left";
  EXPECT_EQ(prefix.Registry().find("Morvello"), std::string::npos) << "a registry key or value is left";
}

INSTANTIATE_TEST_SUITE_P(
    Setup, SilentInstall,
    testing::Values(
        InstallKind{"CurrentUser",
                    {"/S"},
                    "users/{user}/AppData/Local/Programs/Morvello",
                    "users/{user}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Morvello.lnk",
                    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvello"},
        InstallKind{"AllUsers",
                    {"/S", "/AllUsers"},
                    "Program Files (x86)/Morvello",
                    "ProgramData/Microsoft/Windows/Start Menu/Programs/Morvello.lnk",
                    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvello"}),
    [](const auto& info) { return info.param.name; });

// Explorer's properties of the installer show the program's product, version and company.
TEST(Setup, CarriesTheProgramsVersionResource) {
  const std::string program = Resource(kProgram, {"--raw", "--type=version"});
  const std::string setup = Resource(kSetup, {"--raw", "--type=version"});
  ASSERT_FALSE(program.empty());
  ASSERT_FALSE(setup.empty()) << "the installer has no version resource";
  const std::string fixed("\xBD\x04\xEF\xFE", 4);
  const auto programFixed = program.find(fixed);
  const auto setupFixed = setup.find(fixed);
  ASSERT_NE(setupFixed, std::string::npos);
  EXPECT_EQ(setup.substr(setupFixed + 8, 16), program.substr(programFixed + 8, 16))
      << "file and product version";
  for (const char* key : {"CompanyName", "FileVersion", "LegalCopyright", "ProductName", "ProductVersion"})
    EXPECT_EQ(VersionString(setup, key), VersionString(program, key)) << key;
  EXPECT_EQ(VersionString(setup, "FileDescription"), "Morvello Setup");
}

using Zip = FirstRunTest;

TEST_F(Zip, ItsProgramRunsFromAFolderWithANonAsciiName) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("Morvello – Übung 試験 " + std::to_string(getpid()));
  fs::remove_all(folder);
  const ToolResult unzipped = RunTool({"unzip", "-q", kZip, "-d", folder.string()}, "", 60s);
  ASSERT_EQ(unzipped.exitCode, 0) << unzipped.output;
  for (const char* file : {"morvello.exe", "README.txt", "LICENSE.txt", "LICENSE-font.txt"})
    EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
  RunToTheMaximumAndClose(WineProgram("Zip", folder / "morvello.exe"));
  session_.reset();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace e2e
