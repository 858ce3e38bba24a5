// Measures the Windows program under Wine on the current X display (bench/wine starts a private Xvfb
// and openbox for it) and prints the rows of its table in Markdown.
//
//   bench_wine --program morvello.exe --prefix DIR [--runs N] [--work DIR] [--client msaa_client.exe]
//
// Each run copies the prefix DIR (tests/wine/copy-prefix.sh, from the repository's top), starts the program
// in it and takes, from outside the process: the time to its first frame (the X server's damage records), its
// wake-ups over five idle seconds (/proc), and the interval between the frames of a run to the maximum, one
// frame a tick. The first start of a run also starts Wine's server and services; a second start in the same
// prefix finds them running, which is nearer to a start on Windows. With an MSAA client (the tests'
// msaa_client.exe), a third start has the client walk the main window as soon as it shows, as a screen
// reader does: the start-up, the walk and the memory afterwards against a start that no client reads.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Child.h"
#include "ProcStats.h"
#include "Stats.h"
#include "XWatch.h"

namespace bench {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Options {
  std::string program;
  fs::path prefix;
  fs::path work = fs::temp_directory_path();
  int runs = 5;
  std::string client;
};

double Ms(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Each thread's context switches (voluntary and involuntary), by thread id.
std::map<std::string, long long> ThreadSwitches(pid_t pid) {
  std::map<std::string, long long> switches;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    long long count = 0;
    for (std::string line; std::getline(status, line);)
      if (line.find("ctxt_switches:") != std::string::npos)
        count += std::stoll(line.substr(line.find(':') + 1));
    switches[task.path().filename().string()] = count;
  }
  return switches;
}

int Run(const std::vector<std::string>& argv) {
  Child child(argv, Child::Capture::Stdout);
  return child.Wait(Clock::now() + 60s).value_or(-1);
}

class WineBench {
 public:
  explicit WineBench(Options options) : options_(std::move(options)) {}

  int Main() {
    if (!watch_.WaitForWindowManager(Clock::now() + 20s)) throw std::runtime_error("no window manager");
    for (int run = 0; run < options_.runs; ++run)
      OneRun(run);
    Print();
    return coldMs_.empty() ? 1 : 0;
  }

 private:
  void OneRun(int run) {
    const fs::path prefix =
        options_.work / ("wine-bench-prefix-" + std::to_string(getpid()) + "-" + std::to_string(run));
    fs::remove_all(prefix);
    if (Run({"tests/wine/copy-prefix.sh", options_.prefix.string(), prefix.string()}) != 0)
      throw std::runtime_error("cannot copy the prefix");
    const std::vector<std::string> argv{"env",
                                        "WINEPREFIX=" + prefix.string(),
                                        "WINEDLLOVERRIDES=mscoree=;mshtml=;winebus.sys=d;wineusb.sys=d",
                                        "WINEDEBUG=-all",
                                        "wine",
                                        options_.program};
    if (const auto cold = StartOnce(argv, run == 0, false)) coldMs_.push_back(*cold);
    // Wine's server lingers a few seconds after its last client: a second start finds it.
    if (const auto warm = StartOnce(argv, false, true)) warmMs_.push_back(*warm);
    if (!options_.client.empty()) {
      std::vector<std::string> client(argv.begin(), argv.end() - 1);
      client.insert(client.end(), {options_.client, "tree", "Morvello"});
      StartRead(argv, client, run == 0);
    }
    Run({"env", "WINEPREFIX=" + prefix.string(), "wineserver", "--kill"});
    fs::remove_all(prefix);
  }

  // The time to the first frame; the idle wake-ups and a run to the maximum when `measureMore`, the
  // resident memory when `measureMemory`.
  std::optional<double> StartOnce(const std::vector<std::string>& argv, bool measureMore,
                                  bool measureMemory) {
    Child program(argv, Child::Capture::Stderr);
    const auto first = watch_.WaitFirstFrame(program.Pid(), Clock::now() + 60s);
    if (!first) {
      std::fprintf(stderr, "bench_wine: no frame from the program\n");
      return std::nullopt;
    }
    const double startup = Ms(*first - program.Started());
    const auto window = watch_.FirstDrawnWindow(program.Pid());
    watch_.Pump(Clock::now() + 1s);
    if (const auto sample = SampleProcess(program.Pid()); sample && measureMemory)
      unreadKb_.push_back(static_cast<double>(sample->residentKb));
    watch_.Pump(Clock::now() + 1s);
    if (measureMore) {
      idleWakeUps_ = IdleWakeUps(program.Pid());
      RunToTheMaximum(*window);
    }
    watch_.RequestClose(*window);
    if (program.Wait(Clock::now() + 20s) != 0)
      std::fprintf(stderr, "bench_wine: the program did not end with 0\n");
    return startup;
  }

  // A start with a client that walks the main window once it shows; then the memory, and the idle
  // wake-ups of a program that a client has read (the first run).
  void StartRead(const std::vector<std::string>& argv, const std::vector<std::string>& clientArgv,
                 bool idle) {
    Child program(argv, Child::Capture::Stderr);
    Child client(clientArgv, Child::Capture::Stdout);
    const auto first = watch_.WaitFirstFrame(program.Pid(), Clock::now() + 60s);
    const auto walked = client.Wait(Clock::now() + 60s);
    const Clock::time_point done = Clock::now();
    if (!first || walked != 0) {
      std::fprintf(stderr, "bench_wine: no frame, or the client failed\n");
      return;
    }
    readStartMs_.push_back(Ms(*first - program.Started()));
    walkMs_.push_back(Ms(done - *first));
    const auto window = watch_.FirstDrawnWindow(program.Pid());
    watch_.Pump(Clock::now() + 1s);
    if (const auto sample = SampleProcess(program.Pid()))
      readKb_.push_back(static_cast<double>(sample->residentKb));
    if (idle) readIdleWakeUps_ = IdleWakeUps(program.Pid());
    watch_.RequestClose(*window);
    if (program.Wait(Clock::now() + 20s) != 0)
      std::fprintf(stderr, "bench_wine: the program did not end with 0\n");
  }

  // Over the threads there at both ends: a thread that ends meanwhile (COM's, after a client's call)
  // would take its count out of a sum over the process.
  std::optional<long long> IdleWakeUps(pid_t pid) {
    const auto before = ThreadSwitches(pid);
    watch_.Pump(Clock::now() + 5s);
    const auto after = ThreadSwitches(pid);
    if (before.empty() || after.empty()) return std::nullopt;
    long long total = 0;
    for (const auto& [thread, count] : after)
      if (const auto it = before.find(thread); it != before.end()) total += count - it->second;
    return total;
  }

  // Alt+X starts the run; every tick moves the image, so every tick is a frame.
  void RunToTheMaximum(Window window) {
    const Clock::time_point pressed = Clock::now();
    Run({"xdotool", "key", "--window", std::to_string(window), "alt+x"});
    const Clock::time_point deadline = Clock::now() + 5s;
    Clock::time_point lastSeen = pressed;
    while (Clock::now() < deadline) {
      watch_.Pump(Clock::now() + 100ms);
      const auto frames = watch_.Frames(window, pressed);
      if (!frames.empty() && frames.back() != lastSeen) {
        lastSeen = frames.back();
      } else if (!frames.empty() && Clock::now() - lastSeen > 300ms) {
        break;
      }
    }
    const auto frames = watch_.Frames(window, pressed);
    tickFrames_ = static_cast<int>(frames.size());
    for (std::size_t i = 1; i < frames.size(); ++i)
      intervalsMs_.push_back(Ms(frames[i] - frames[i - 1]));
  }

  void Print() const {
    std::printf("| figure under Wine | value |\n|---|---|\n");
    if (!coldMs_.empty())
      std::printf("| start-up to the first frame, Wine's server starting too (median of %zu) | %s ms |\n",
                  coldMs_.size(), Fixed(Median(coldMs_), 0).c_str());
    if (!warmMs_.empty())
      std::printf("| start-up to the first frame, Wine's server running (median of %zu) | %s ms |\n",
                  warmMs_.size(), Fixed(Median(warmMs_), 0).c_str());
    if (!intervalsMs_.empty()) {
      const double mean = Mean(intervalsMs_);
      const double sd = StandardDeviation(intervalsMs_);
      std::printf("| frames of the run to the maximum (one a tick) | %d |\n", tickFrames_);
      std::printf("| tick interval, mean ± sd (frame to frame on the X server) | %s ± %s ms |\n",
                  Fixed(mean, 2).c_str(), Fixed(sd, 2).c_str());
    }
    if (idleWakeUps_)
      std::printf("| context switches of the program's threads over 5 s idle | %lld |\n", *idleWakeUps_);
    if (!unreadKb_.empty())
      std::printf(
          "| resident memory 1 s after the first frame, Wine's server running, no client (median of %zu) | "
          "%s MiB |\n",
          unreadKb_.size(), Fixed(Median(unreadKb_) / 1024, 2).c_str());
    if (!readStartMs_.empty()) {
      std::printf("| start-up to the first frame, an MSAA client waiting (median of %zu) | %s ms |\n",
                  readStartMs_.size(), Fixed(Median(readStartMs_), 0).c_str());
      std::printf("| the client's walk of the main window, from the first frame (median of %zu) | %s ms |\n",
                  walkMs_.size(), Fixed(Median(walkMs_), 0).c_str());
      std::printf("| resident memory 1 s after the walk (median of %zu) | %s MiB |\n", readKb_.size(),
                  Fixed(Median(readKb_) / 1024, 2).c_str());
    }
    if (readIdleWakeUps_)
      std::printf("| context switches over 5 s idle after a client's walk | %lld |\n", *readIdleWakeUps_);
  }

  Options options_;
  XWatch watch_;
  std::vector<double> coldMs_;
  std::vector<double> warmMs_;
  std::vector<double> intervalsMs_;
  int tickFrames_ = 0;
  std::optional<long long> idleWakeUps_;
  std::vector<double> unreadKb_;
  std::vector<double> readStartMs_;
  std::vector<double> walkMs_;
  std::vector<double> readKb_;
  std::optional<long long> readIdleWakeUps_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  bench::Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--program")
      options.program = argv[i + 1];
    else if (flag == "--prefix")
      options.prefix = argv[i + 1];
    else if (flag == "--work")
      options.work = argv[i + 1];
    else if (flag == "--runs")
      options.runs = std::stoi(argv[i + 1]);
    else if (flag == "--client")
      options.client = argv[i + 1];
  }
  if (options.program.empty() || options.prefix.empty()) {
    std::fprintf(stderr,
                 "usage: bench_wine --program morvello.exe --prefix DIR [--runs N] [--work DIR] [--client "
                 "msaa_client.exe]\n");
    return 2;
  }
  try {
    return bench::WineBench(options).Main();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_wine: %s\n", e.what());
    return 1;
  }
}
