#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "XSession.h"

extern char** environ;

// The built program under a private X server: what happens when the display goes away under it. Every child
// runs under `timeout`, so no wait can hang the test.
namespace reliability {
namespace {

namespace fs = std::filesystem;

std::vector<char*> Argv(std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (std::string& a : argv)
    out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

// Starts `argv` with DISPLAY and `extra` set and its output (both streams) in `output`; -1 when it
// cannot start.
pid_t Spawn(std::vector<std::string> argv, const std::string& display, const fs::path& output,
            const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const auto replaced = [&](const std::string& set) {
      return entry.starts_with(set.substr(0, set.find('=') + 1));
    };
    if (!entry.starts_with("DISPLAY=") && std::none_of(extra.begin(), extra.end(), replaced))
      env.emplace_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  env.insert(env.end(), extra.begin(), extra.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  std::vector<char*> args = Argv(argv);
  std::vector<char*> envp = Argv(env);
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The wait status of the child.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// A private X server without a window manager.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(const fs::path& dir) : dir_(dir) {
    e2e::XSession::Options bare;
    bare.windowManager = {};
    x_ = e2e::XSession::Start(why_, bare);
    if (x_) display_ = x_->Display();
  }

  const std::string& Name() const { return display_; }
  const std::string& Why() const { return why_; }
  // The display goes away as in a crash of the server.
  void Stop() {
    if (x_) x_->KillServer();
  }
  // The server stops answering, as a stalled remote display does, or answers again.
  void Freeze(bool frozen) {
    if (x_) kill(x_->ServerPid(), frozen ? SIGSTOP : SIGCONT);
  }

  // Runs a tool against the display to its end; its exit code, or -1.
  int Tool(std::vector<std::string> argv, std::string* output = nullptr) {
    argv.insert(argv.begin(), {"timeout", "-s", "KILL", "30"});
    const fs::path out = dir_ / "tool.out";
    const pid_t pid = Spawn(argv, display_, out);
    if (pid < 0) return -1;
    const int status = Wait(pid);
    if (output) *output = Slurp(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The id of the shown window with exactly this title, once it shows.
  std::optional<std::string> WaitForWindow(const std::string& title) {
    std::string out;
    if (Tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}, &out) != 0)
      return std::nullopt;
    return out.substr(0, out.find('\n'));
  }

 private:
  fs::path dir_;
  std::unique_ptr<e2e::XSession> x_;
  std::string display_, why_;
};

class FaultsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvello-reliability-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    program_ = MORVELLO_PROGRAM;
    ASSERT_TRUE(fs::exists(program_)) << "the program is built beside the tests: " << program_;
    display_ = std::make_unique<PrivateDisplay>(dir_);
    if (display_->Name().empty()) GTEST_SKIP() << "No X server could be started: " << display_->Why();
  }
  void TearDown() override {
    display_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  pid_t Start(std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"timeout", "-s", "KILL", "60"});
    return Spawn(argv, display_->Name(), dir_ / "program.out");
  }
  std::string Output() const { return Slurp(dir_ / "program.out"); }

  fs::path dir_;
  fs::path program_;
  std::unique_ptr<PrivateDisplay> display_;
};

TEST_F(FaultsOnX, LosingTheDisplayEndsItWithACodeOfOneAndAMessage) {
  const pid_t pid = Start({program_.string()});
  ASSERT_GT(pid, 0);
  const auto window = display_->WaitForWindow("Morvello");
  ASSERT_TRUE(window) << Output();
  // The About box open over the main window, and an animation running behind it.
  EXPECT_EQ(display_->Tool({"xdotool", "windowfocus", "--sync", *window, "key", "alt+x", "alt+a"}), 0);
  EXPECT_TRUE(display_->WaitForWindow("About Morvello")) << Output();
  display_->Stop();
  const int status = Wait(pid);
  const std::string output = Output();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status) << "\n" << output;
  EXPECT_NE(output.find("morvello: the connection to the X server was lost\n"), std::string::npos)
      << "the message says what went wrong, after the program's name as every other: " << output;
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
}

// The program itself, started under `timeout` by Start: timeout's only child.
pid_t ProgramOf(pid_t launcher) {
  pid_t child = -1;
  e2e::XSession::WaitFor([&] {
    std::ifstream children("/proc/" + std::to_string(launcher) + "/task/" + std::to_string(launcher) +
                           "/children");
    return static_cast<bool>(children >> child);
  });
  return child;
}

// The wait status once the child has ended, or nothing while it still runs after `timeout`.
std::optional<int> WaitAtMost(pid_t pid, std::chrono::milliseconds timeout) {
  std::optional<int> status;
  e2e::XSession::WaitFor(
      [&] {
        int s = 0;
        if (waitpid(pid, &s, WNOHANG) == pid) status = s;
        return status.has_value();
      },
      timeout);
  return status;
}

TEST_F(FaultsOnX, ASignalEndsItThroughItsExitStepsWhileTheServerDoesNotAnswer) {
  const struct {
    const char* what;
    std::vector<std::string> input;  // xdotool's commands after the first frame
    const char* box;                 // a box to wait for before the server stops, or nothing
  } kCases[] = {
      {"presenting a run to the maximum", {"key", "alt+x"}, nullptr},
      {"with the question open", {"key", "alt+x", "sleep", "2", "key", "alt+m"}, "Stretch Error"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const pid_t launcher = Start({program_.string()});
    ASSERT_GT(launcher, 0);
    const auto window = display_->WaitForWindow("Morvello");
    ASSERT_TRUE(window) << Output();
    std::vector<std::string> xdotool{"xdotool", "windowfocus", "--sync", *window};
    xdotool.insert(xdotool.end(), c.input.begin(), c.input.end());
    EXPECT_EQ(display_->Tool(xdotool), 0);
    if (c.box) {
      EXPECT_TRUE(display_->WaitForWindow(c.box)) << Output();
    }
    const pid_t program = ProgramOf(launcher);
    display_->Freeze(true);
    // Long enough for the program to be waiting for the server's answer to its next frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(program, SIGTERM);
    const auto status = WaitAtMost(launcher, std::chrono::seconds(5));
    display_->Freeze(false);
    ASSERT_TRUE(status) << "still running while the server does not answer";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n"
                                                                 << Output();
    EXPECT_EQ(Output().find("runtime error"), std::string::npos) << Output();
  }
}

TEST_F(FaultsOnX, FrameExtentsOfAnySizeSetByAnotherClientLeaveItWorking) {
  const pid_t launcher = Start({program_.string()});
  ASSERT_GT(launcher, 0);
  const auto window = display_->WaitForWindow("Morvello");
  ASSERT_TRUE(window) << Output();
  // The window is centred again when its frame changes before it is first moved.
  for (const char* extents : {"2147483647, 2147483647, 2147483647, 2147483647",
                              "4294967295, 4294967295, 4294967295, 4294967295", "0, 0, 0, 0"})
    EXPECT_EQ(display_->Tool({"xprop", "-id", *window, "-f", "_NET_FRAME_EXTENTS", "32c", "-set",
                              "_NET_FRAME_EXTENTS", extents}),
              0);
  EXPECT_EQ(display_->Tool({"xdotool", "windowfocus", "--sync", *window, "key", "alt+a"}), 0);
  EXPECT_TRUE(display_->WaitForWindow("About Morvello")) << "it still answers keys: " << Output();
  kill(ProgramOf(launcher), SIGTERM);
  const auto status = WaitAtMost(launcher, std::chrono::seconds(10));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n" << Output();
  EXPECT_EQ(Output().find("runtime error"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("Sanitizer"), std::string::npos) << Output();
}

// The segments of System V shared memory that a process made.
int SegmentsMadeBy(pid_t pid) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the heading
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string key, id, perms, size;
    pid_t creator = -1;
    fields >> key >> id >> perms >> size >> creator;
    if (creator == pid) ++count;
  }
  return count;
}

TEST_F(FaultsOnX, ItsFramesAreSharedThroughADescriptorSoNoSegmentCanOutliveIt) {
  const pid_t launcher = Start({program_.string()});
  ASSERT_GT(launcher, 0);
  ASSERT_TRUE(display_->WaitForWindow("Morvello")) << Output();
  const pid_t program = ProgramOf(launcher);
  std::string maps = Slurp("/proc/" + std::to_string(program) + "/maps");
  EXPECT_NE(maps.find("memfd:morvello-frame"), std::string::npos) << "Xvfb has MIT-SHM 1.2";
  EXPECT_EQ(SegmentsMadeBy(program), 0);
  // Killed where it cannot clean up: nothing is left behind.
  kill(program, SIGKILL);
  WaitAtMost(launcher, std::chrono::seconds(10));
  EXPECT_EQ(SegmentsMadeBy(program), 0);
}

TEST_F(FaultsOnX, NoDescriptorForTheSignalPipeEndsStartUpWithAMessage) {
  // Only the standard descriptors left open, and room for two more: the X connection's, and one that the
  // pipe, which needs two, cannot have alone. (Not for a sanitized build: UBSan's own checks need
  // descriptors of their own to read memory, and report every check as failed without them.)
  const pid_t launcher =
      Start({"bash", "-c",
             "for fd in /proc/$$/fd/*; do n=${fd##*/}; [ \"$n\" -gt 2 ] && eval \"exec $n>&-\"; done; "
             "ulimit -n 5 && exec \"$0\"",
             program_.string()});
  ASSERT_GT(launcher, 0);
  const auto status = WaitAtMost(launcher, std::chrono::seconds(20));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeStatus(*status) << "\n" << Output();
  EXPECT_NE(Output().find("morvello: cannot watch for signals: "), std::string::npos) << Output();
}

// Address space too small to paint at factor 4: the program says so and ends, never a bare
// std::bad_alloc, a blank window or a crash. The limit where that happens depends on the build, so a
// range is tried: below it the loader fails, above it the program runs. (Not for a sanitized build, whose
// runtime reserves more address space than any of these limits.)
TEST_F(FaultsOnX, RunningOutOfMemoryWhilePaintingEndsWithOneLineAndCodeOne) {
  int outOfMemory = 0;
  for (int kilobytes = 6000; kilobytes <= 14000; kilobytes += 1000) {
    SCOPED_TRACE(kilobytes);
    const pid_t pid =
        Spawn({"bash", "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec timeout 2 \"$0\"",
               program_.string()},
              display_->Name(), dir_ / "program.out", {"MORVELLO_SCALE=4"});
    ASSERT_GT(pid, 0);
    const int status = Wait(pid);
    const std::string output = Output();
    ASSERT_TRUE(WIFEXITED(status)) << DescribeStatus(status) << "\n" << output;
    if (WEXITSTATUS(status) == 127) continue;  // the program could not even be loaded
    if (WEXITSTATUS(status) == 124) {          // it ran until timeout ended it
      EXPECT_EQ(output, "");
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_EQ(output, "morvello: out of memory\n");
    ++outOfMemory;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit in the range stopped the program short of memory";
}

}  // namespace
}  // namespace reliability
