// Measures the program against the bare XCB floor on the current X display (bench/run starts a
// private Xvfb and window manager for it) and prints the rows of the benchmark table in Markdown.
//
//   bench_harness --program PATH --floor PATH [--quick] [--work DIR] [--accessibility-bus ADDRESS]
//
// Every figure is taken from outside the measured process: the X server's damage records for the
// frames, /proc for memory, CPU and wake-ups, strace for system calls and timer ticks. --quick takes
// each figure once over short spans and checks no target. The exit code is 1 when a figure cannot be
// measured at all. --accessibility-bus names a session bus that has an accessibility bus to give: the
// program's start-up, memory and idle wake-ups are then taken once more with it, where the program
// joins the bus and registers with its registry.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Child.h"
#include "ProcStats.h"
#include "Stats.h"
#include "StraceLog.h"
#include "XWatch.h"

#include <X11/keysym.h>

namespace bench {
namespace {

using namespace std::chrono_literals;

// PaceRows takes a run as complete only with exactly this many ticks; at 10 ms each they make the
// 550 ms it checks.
constexpr int kTicksToMaximum = 55;
constexpr double kTickMs = 10.0;

struct Options {
  std::string program;
  std::string floor;
  std::filesystem::path work = std::filesystem::temp_directory_path();
  bool quick = false;
  std::string accessibilityBus;  // a session bus address, or empty
};

// Keeps the fraction: 1500 microseconds give 1.5.
double Ms(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Whatever a row shows; nothing where a figure could not be measured.
struct Figures {
  std::vector<double> startupMs[2];  // program, floor
  std::vector<double> residentMb[2];
  std::vector<double> proportionalMb[2];
  std::vector<double> serverWaits[2];  // until the first idle
  std::vector<double> firstKeyMs;      // a key sent at the first frame to the repaint it brings
  // Exec to the X connection, from there to the main window's creation, from there to its first frame.
  std::vector<double> phaseMs[2][3];
  std::vector<double> firstFrameCpuMs[2];  // CPU time spent until the first frame showed
  std::vector<double> sharedLibraries[2];
  std::vector<double> scaledStartupMs;  // the program at factor 2
  std::vector<double> scaledResidentMb;
  std::vector<double> probeLagMs;  // the floor's damage record against its own stamp
  std::optional<long long> idleSwitches[2];
  std::optional<double> idleCpuMs[2];
  std::optional<double> idleTickMs[2];
  std::optional<long> idleCalls[2];
  std::vector<TickTrace> paceRuns;
  std::optional<double> runCpuMs;
  std::optional<double> runTickMs;
  std::vector<double> startupOnBusMs;
  std::vector<double> residentOnBusMb;
  std::vector<double> proportionalOnBusMb;
  std::optional<long long> idleSwitchesOnBus;
};

class Harness {
 public:
  // The watch_ member connects to the display during construction and may throw; main catches
  // that.
  explicit Harness(const Options& options)
      : options_(options),
        settle_(options.quick ? 300ms : 1000ms),
        idle_(options.quick ? 500ms : 5000ms),
        runs_(options.quick ? 1 : 10),
        paceRuns_(options.quick ? 1 : 5) {}

  int Run() {
    if (!watch_.WaitForWindowManager(Clock::now() + 20s)) return Fail("no window manager on the display");
    // One start of each first, not counted: the first exec after a build reads the files from disk.
    if (!options_.quick) {
      for (const int who : {0, 1})
        WarmUp(who);
    }
    for (int run = 0; run < runs_; ++run) {
      for (const int who : {0, 1})
        StartupAndMemory(who, run == 0);
      ScaledStartupAndMemory();
    }
    for (int run = 0; run < paceRuns_; ++run) {
      for (const int who : {0, 1}) {
        ServerWaits(who, run);
        Phases(who, run);
      }
      Pace(run);
      FirstKey();
    }
    RunCpu();
    if (!options_.accessibilityBus.empty()) OnAccessibilityBus();
    PrintRows();
    return failures_ == 0 ? 0 : 1;
  }

 private:
  // Start hands this out only when the pid, the first frame and the window are all known. If it is
  // dropped without Stop, the destructor of Child kills the process.
  struct Running {
    std::unique_ptr<Child> child;  // the process itself, or strace around it
    // Under strace this is the traced program, so it differs from child->Pid().
    pid_t pid = -1;
    Clock::time_point firstFrame;
    Window window = 0;
  };

  // Does not stop the benchmark; the return value 1 only serves Run, which passes it on as the
  // exit code.
  int Fail(const std::string& why) {
    std::fprintf(stderr, "bench: %s\n", why.c_str());
    ++failures_;
    return 1;
  }

  const std::string& Path(int who) const { return who == 0 ? options_.program : options_.floor; }
  static const char* Name(int who) { return who == 0 ? "program" : "floor"; }

  // Starts the program or the floor, under strace when `traceLog` is given, and waits for its first
  // frame.
  std::optional<Running> Start(int who, const std::filesystem::path* traceLog = nullptr) {
    if (traceLog) return StartTraced(who, *traceLog, {"-e", "trace=poll,ppoll"});
    Running running;
    try {
      running.child = std::make_unique<Child>(std::vector<std::string>{Path(who)}, Child::Capture::Stdout);
      running.pid = running.child->Pid();
    } catch (const std::exception& error) {
      Fail(error.what());
      return std::nullopt;
    }
    return WaitForFirstFrame(who, std::move(running));
  }

  // Under strace with `traced` (what to trace and how), writing `traceLog`.
  std::optional<Running> StartTraced(int who, const std::filesystem::path& traceLog,
                                     const std::vector<std::string>& traced) {
    Running running;
    try {
      std::vector<std::string> argv = {"strace", "-f", "--seccomp-bpf", "-ttt", "-T"};
      argv.insert(argv.end(), traced.begin(), traced.end());
      argv.insert(argv.end(), {"-o", traceLog.string(), Path(who)});
      // The traced process's own output stays out of the table.
      running.child = std::make_unique<Child>(argv, Child::Capture::Stdout);
      running.pid = TraceeOf(running.child->Pid(), Path(who), Clock::now() + 5s);
    } catch (const std::exception& error) {
      Fail(error.what());
      return std::nullopt;
    }
    return WaitForFirstFrame(who, std::move(running));
  }

  std::optional<Running> WaitForFirstFrame(int who, Running running) {
    const auto frame =
        running.pid > 0 ? watch_.WaitFirstFrame(running.pid, Clock::now() + 20s) : std::nullopt;
    if (!frame) {
      Fail(std::string("the ") + Name(who) + " put no frame on screen within 20 s");
      return std::nullopt;
    }
    running.firstFrame = *frame;
    running.window = *watch_.FirstDrawnWindow(running.pid);
    return running;
  }

  // strace starts the measured program as its own child, after a few short-lived children of its own
  // that probe the kernel.
  static pid_t TraceeOf(pid_t tracer, const std::string& program, Clock::time_point deadline) {
    std::error_code error;
    // /proc/PID/exe points to the real file, so links in the given path have to be resolved before
    // the two can be equal.
    const auto wanted = std::filesystem::canonical(program, error);
    const std::filesystem::path children =
        "/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children";
    while (Clock::now() < deadline) {
      // Opened anew in each pass, because the list of children changes while strace starts up.
      std::ifstream in(children);
      for (pid_t pid = -1; in >> pid;) {
        // Until its exec, a child of strace still has strace as its exe, so a match also means
        // that the program has been loaded.
        if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == wanted)
          return pid;
      }
      usleep(1000);
    }
    return -1;
  }

  // The program is asked to close and gets 5 s to end. A kill or a non-zero exit code is reported
  // but not counted as a failure, since the figures were taken before.
  void Stop(Running& running) {
    watch_.RequestClose(running.window);
    const auto code = running.child->Wait(Clock::now() + 5s);
    if (!code) {
      std::fprintf(stderr, "bench: pid %d did not end within 5 s of its close box; killed\n", running.pid);
      running.child->Kill();
    } else if (*code != 0) {
      std::fprintf(stderr, "bench: pid %d ended with exit code %d\n", running.pid, *code);
    }
  }

  // The tool's output goes into a pipe that nobody reads, which keeps it out of the Markdown on
  // stdout. After 10 s without an end the result is false, and the destructor of Child kills the
  // tool.
  bool Tool(const std::vector<std::string>& argv) {
    try {
      Child tool(argv, Child::Capture::Stdout);
      const auto code = tool.Wait(Clock::now() + 10s);
      return code && *code == 0;
    } catch (const std::exception& error) {
      Fail(error.what());
      return false;
    }
  }

  bool Activate(const Running& running) {
    if (!Tool({"xdotool", "windowactivate", "--sync", std::to_string(running.window)})) {
      Fail("xdotool cannot activate the main window");
      return false;
    }
    // Lets the drawing that a change of focus may cause go by before the caller takes its starting
    // point.
    watch_.Pump(Clock::now() + 300ms);
    return true;
  }

  void WarmUp(int who) {
    if (auto running = Start(who)) Stop(*running);
  }

  void StartupAndMemory(int who, bool withIdle) {
    auto running = Start(who);
    if (!running) return;
    figures_.startupMs[who].push_back(Ms(running->firstFrame - running->child->Started()));
    // Read as soon as the frame is seen; the process idles from then on, so little more is counted.
    if (const auto atFrame = SampleProcess(running->pid))
      figures_.firstFrameCpuMs[who].push_back(static_cast<double>(atFrame->runNs) / 1e6);
    if (const auto libraries = SharedLibraries(running->pid))
      figures_.sharedLibraries[who].push_back(*libraries);
    if (who == 1) ReadFloorStamp(*running);
    watch_.Pump(running->child->Started() + settle_);
    if (const auto sample = SampleProcess(running->pid)) {
      figures_.residentMb[who].push_back(static_cast<double>(sample->residentKb) / 1024.0);
      figures_.proportionalMb[who].push_back(static_cast<double>(sample->proportionalKb) / 1024.0);
    } else {
      Fail(std::string("the ") + Name(who) + " ended before its memory could be read");
    }
    if (withIdle) Idle(who, *running);
    Stop(*running);
  }

  // The program with every window enlarged twice, through the override a user would set.
  void ScaledStartupAndMemory() {
    // Child passes on the environment of the harness, so the variable must be set before Start and
    // removed right after it, or later starts would be scaled too.
    setenv("MORVELLO_SCALE", "2", 1);
    auto running = Start(0);
    unsetenv("MORVELLO_SCALE");
    if (!running) return;
    figures_.scaledStartupMs.push_back(Ms(running->firstFrame - running->child->Started()));
    watch_.Pump(running->child->Started() + settle_);
    if (const auto sample = SampleProcess(running->pid))
      figures_.scaledResidentMb.push_back(static_cast<double>(sample->residentKb) / 1024.0);
    else
      Fail("the program at factor 2 ended before its memory could be read");
    Stop(*running);
  }

  // The program where a screen reader could read it. The first start, not counted, has the session bus
  // start the accessibility bus and its registry, as a desktop does at login.
  void OnAccessibilityBus() {
    setenv("DBUS_SESSION_BUS_ADDRESS", options_.accessibilityBus.c_str(), 1);
    WarmUp(0);
    for (int run = 0; run < runs_; ++run) {
      auto running = Start(0);
      if (!running) break;
      figures_.startupOnBusMs.push_back(Ms(running->firstFrame - running->child->Started()));
      watch_.Pump(running->child->Started() + settle_);
      const auto sample = SampleProcess(running->pid);
      if (sample) {
        figures_.residentOnBusMb.push_back(static_cast<double>(sample->residentKb) / 1024.0);
        figures_.proportionalOnBusMb.push_back(static_cast<double>(sample->proportionalKb) / 1024.0);
      }
      if (run == 0 && sample) {
        watch_.Pump(Clock::now() + idle_);
        if (const auto after = SampleProcess(running->pid))
          figures_.idleSwitchesOnBus = after->contextSwitches - sample->contextSwitches;
      }
      Stop(*running);
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (figures_.startupOnBusMs.empty() || figures_.residentOnBusMb.empty() || !figures_.idleSwitchesOnBus)
      Fail("the program on the accessibility bus could not be measured");
  }

  // The floor says when its frame was presented; the damage record should agree within a fraction of
  // a millisecond, or the measure of the first frame is not to be trusted.
  void ReadFloorStamp(Running& running) {
    const auto line = running.child->ReadLine(Clock::now() + 2s);
    long long ns = 0;
    if (!line || std::sscanf(line->c_str(), "presented %lld", &ns) != 1) {
      Fail("the floor did not report its frame");
      return;
    }
    // On Linux steady_clock reads CLOCK_MONOTONIC, the clock the floor prints, and it is the same
    // for all processes, so the two times can be subtracted.
    const Clock::time_point stamp{std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns))};
    // Positive when the damage was seen after the floor's stamp: 0.2 means 0.2 ms later.
    figures_.probeLagMs.push_back(Ms(running.firstFrame - stamp));
  }

  // Works in two spans. The first compares /proc counters with nothing attached; strace comes
  // second, because attaching stops and wakes the threads and would add switches of its own.
  void Idle(int who, const Running& running) {
    const auto before = SampleProcess(running.pid);
    watch_.Pump(Clock::now() + idle_);
    const auto after = SampleProcess(running.pid);
    if (!before || !after) {
      Fail(std::string("the ") + Name(who) + " ended while idle");
      return;
    }
    // Going from 1500 to 1503 switches gives 3 wake-ups.
    figures_.idleSwitches[who] = after->contextSwitches - before->contextSwitches;
    figures_.idleCpuMs[who] = static_cast<double>(after->runNs - before->runNs) / 1e6;
    figures_.idleTickMs[who] = static_cast<double>(after->cpuTicks - before->cpuTicks) * MsPerTick();

    const std::filesystem::path log = options_.work / ("idle-" + std::string(Name(who)) + ".strace");
    try {
      Child strace({"strace", "-c", "-f", "-p", std::to_string(running.pid), "-o", log.string()},
                   Child::Capture::Stderr);
      bool attached = false;
      // strace says on stderr when it has attached. The span must not begin earlier, or calls at
      // its start would be missed. Each line gets its own 5 s, and the end of the stream also ends
      // the loop.
      while (!attached) {
        const auto line = strace.ReadLine(Clock::now() + 5s);
        if (!line) break;
        attached = line->find("attached") != std::string::npos;
      }
      if (!attached) {
        Fail("strace could not attach to the " + std::string(Name(who)));
        return;
      }
      watch_.Pump(Clock::now() + idle_);
      // An interrupted strace detaches, leaves the process running and writes its table. The wait
      // after it gives the file time to be complete before it is opened.
      strace.Signal(SIGINT);
      strace.Wait(Clock::now() + 5s);
    } catch (const std::exception& error) {
      Fail(error.what());
      return;
    }
    std::ifstream summary(log);
    // A process that made no call leaves an empty summary, which counts as a measured 0.
    figures_.idleCalls[who] = SummaryCalls(summary);
    if (!figures_.idleCalls[who]) Fail("no strace summary for the " + std::string(Name(who)));
  }

  // Under strace, how often the process waited for an answer from the server from exec until it first
  // had nothing to do after its first frame.
  void ServerWaits(int who, int run) {
    const std::filesystem::path log =
        options_.work / ("waits-" + std::string(Name(who)) + "-" + std::to_string(run) + ".strace");
    auto running = StartTraced(who, log, {"-k", "-e", "trace=poll,ppoll"});
    if (!running) return;
    const double firstFrameEpoch = Epoch(running->firstFrame);
    watch_.Pump(running->firstFrame + settle_);
    Stop(*running);
    // XCB's wait for an event and the program's message loop wait for news rather than an answer.
    static const std::vector<std::string> kEventWaits = {"xcb_wait_for_event", "EventWait::Wait"};
    std::ifstream trace(log);
    if (const auto waits = AnswerWaitsUntilIdle(trace, firstFrameEpoch, 0.02, kEventWaits))
      figures_.serverWaits[who].push_back(*waits);
    else
      Fail(std::string("the ") + Name(who) + " never went idle under strace");
  }

  // Where the start-up goes, in one run under strace that traces only two calls, so that it slows the
  // start little: exec to the connection to the server (loading, static set-up), from there to the main
  // window's creation, and on to its first frame (hints, map, paint, present), as the server saw them.
  void Phases(int who, int run) {
    const std::filesystem::path log =
        options_.work / ("connect-" + std::string(Name(who)) + "-" + std::to_string(run) + ".strace");
    auto running = StartTraced(who, log, {"-e", "trace=execve,connect"});
    if (!running) return;
    const auto created = watch_.CreatedAt(running->window);
    Stop(*running);
    std::ifstream trace(log);
    const auto connection = FindXConnection(trace);
    if (!connection || !created) {
      Fail(std::string("the phases of the ") + Name(who) + "'s start-up could not be read");
      return;
    }
    const double createdAt = Epoch(*created);
    figures_.phaseMs[who][0].push_back((connection->connected - connection->exec) * 1000.0);
    figures_.phaseMs[who][1].push_back((createdAt - connection->connected) * 1000.0);
    figures_.phaseMs[who][2].push_back((Epoch(running->firstFrame) - createdAt) * 1000.0);
  }

  // A time of the steady clock as seconds of the wall clock, which strace stamps its lines with.
  static double Epoch(Clock::time_point when) {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
           std::chrono::duration<double>(Clock::now() - when).count();
  }

  // A Tab sent once the start-up's repaints have stopped for 20 ms; the program compiles its keymap for
  // it: how long until the focus has moved on screen.
  void FirstKey() {
    auto running = Start(0);
    if (!running) return;
    watch_.WaitQuiet(running->pid, running->firstFrame, 20ms, running->firstFrame + 2s);
    const Clock::time_point sent = watch_.SendKey(running->window, XK_Tab);
    watch_.Pump(Clock::now() + 200ms);
    const auto frames = watch_.Frames(running->window, sent);
    if (frames.empty())
      Fail("no repaint after a Tab sent at the first frame");
    else
      figures_.firstKeyMs.push_back(Ms(frames.front() - sent));
    Stop(*running);
  }

  // Runs the image to its largest size under strace and reads the tick times from the waits that ran
  // out.
  void Pace(int run) {
    const std::filesystem::path log = options_.work / ("pace-" + std::to_string(run) + ".strace");
    auto running = Start(0, &log);
    if (!running) return;
    // The start-up work should be over before the key is pressed.
    watch_.Pump(running->firstFrame + settle_);
    if (Activate(*running)) {
      const auto pressed = Clock::now();
      // strace stamps its lines with wall-clock time while XWatch uses the steady clock, so the
      // moment of the press is taken on both.
      const double pressedEpoch =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      if (Tool({"xdotool", "key", "--delay", "0", "alt+x"})) {
        // The run counts as over after 300 ms without a frame, and has 10 s in all.
        if (!watch_.WaitQuiet(running->pid, pressed, 300ms, pressed + 10s))
          Fail("the run to the maximum never ended");
      } else {
        Fail("xdotool cannot press a key");
      }
      // Stop waits for strace to end, so it has to come before the log is opened.
      Stop(*running);
      std::ifstream trace(log);
      std::vector<WakeUp> wakeUps;
      for (const WakeUp& w : ParseWakeUps(trace)) {
        // Drops the waits of start-up and activation, which FindTicks could otherwise take for the
        // key press or the first tick.
        if (w.at >= pressedEpoch) wakeUps.push_back(w);
      }
      if (const auto ticks = FindTicks(wakeUps)) {
        figures_.paceRuns.push_back(*ticks);
      } else {
        Fail("no timer ticks in the trace of the run to the maximum");
      }
      return;
    }
    Stop(*running);
  }

  // Makes the same run as Pace but without strace, whose stops would add to the CPU time of the
  // program.
  void RunCpu() {
    auto running = Start(0);
    if (!running) return;
    watch_.Pump(running->firstFrame + settle_);
    if (Activate(*running)) {
      const auto before = SampleProcess(running->pid);
      const auto pressed = Clock::now();
      const bool keyed = Tool({"xdotool", "key", "--delay", "0", "alt+x"});
      const bool ended = keyed && watch_.WaitQuiet(running->pid, pressed, 300ms, pressed + 10s);
      // Read after the 300 ms of quiet, so the figure covers the whole run and that short idle
      // tail.
      const auto after = SampleProcess(running->pid);
      if (before && after && ended) {
        figures_.runCpuMs = static_cast<double>(after->runNs - before->runNs) / 1e6;
        figures_.runTickMs = static_cast<double>(after->cpuTicks - before->cpuTicks) * MsPerTick();
      } else {
        Fail("the CPU of a run to the maximum could not be read");
      }
    }
    Stop(*running);
  }

  std::string Verdict(bool met) const {
    // One run over a short span is too little to judge by, so --quick gives no verdict, not even
    // on a good figure.
    if (options_.quick) return "not checked";
    return met ? "ok" : "**MISS**";
  }

  // Against the program's own figures without a bus, in the floor's column.
  void AccessibilityRows(const std::string& span) {
    const std::string runs = std::to_string(runs_);
    auto against = [&](const std::string& figure, const std::vector<double>& on,
                       const std::vector<double>& off, const std::string& unit, int digits) {
      if (on.empty() || off.empty()) {
        Row(figure, "n/a", "n/a", "", "note", "not measured");
        return;
      }
      Row(figure, Fixed(Median(on), digits) + " " + unit,
          Fixed(Median(off), digits) + " " + unit + " without", Fixed(Median(on) / Median(off), 2) + " ×",
          "note", "noted");
    };
    if (figures_.startupOnBusMs.empty() || figures_.startupMs[0].empty()) {
      Row("start-up on an accessibility bus: exec to the first frame", "n/a", "n/a", "", "≤ 1.15 × without",
          "not measured");
    } else {
      const double on = Median(figures_.startupOnBusMs), off = Median(figures_.startupMs[0]);
      Row("start-up on an accessibility bus: exec to the first frame (median of " + runs + ")",
          Fixed(on, 1) + " ms", Fixed(off, 1) + " ms without", Fixed(on / off, 2) + " ×", "≤ 1.15 × without",
          Verdict(on / off <= 1.15));
    }
    against("resident memory on an accessibility bus " + Fixed(Ms(settle_) / 1000.0, 1) +
                " s after start (VmRSS, median of " + runs + ")",
            figures_.residentOnBusMb, figures_.residentMb[0], "MiB", 2);
    if (figures_.proportionalOnBusMb.empty() || figures_.proportionalMb[0].empty()) {
      Row("proportional memory on an accessibility bus (Pss)", "n/a", "n/a", "", "≤ +0.6 MiB",
          "not measured");
    } else {
      const double on = Median(figures_.proportionalOnBusMb), off = Median(figures_.proportionalMb[0]);
      Row("proportional memory on an accessibility bus " + Fixed(Ms(settle_) / 1000.0, 1) +
              " s after start (Pss, median of " + runs + ")",
          Fixed(on, 2) + " MiB", Fixed(off, 2) + " MiB without", "+" + Fixed(on - off, 2) + " MiB",
          "≤ +0.6 MiB", Verdict(on - off <= 0.6));
    }
    Row("idle on an accessibility bus: wake-ups over " + span + " (context switches, /proc)",
        figures_.idleSwitchesOnBus ? std::to_string(*figures_.idleSwitchesOnBus) : "n/a", "", "", "0",
        Verdict(figures_.idleSwitchesOnBus == 0LL));
  }

  // Texts go out as they are, so a vertical bar in one of them would start a new column.
  static void Row(const std::string& figure, const std::string& program, const std::string& floor,
                  const std::string& ratio, const std::string& target, const std::string& result) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", figure.c_str(), program.c_str(), floor.c_str(),
                ratio.c_str(), target.c_str(), result.c_str());
  }

  // `values` points to a pair of lists from Figures: the program's first, then the floor's.
  void RatioRow(const std::string& figure, const std::vector<double>* values, const std::string& unit,
                int digits, double limit) {
    if (values[0].empty() || values[1].empty()) {
      Row(figure, "n/a", "n/a", "n/a", "≤ " + Fixed(limit, 2) + " × floor", "not measured");
      return;
    }
    const double program = Median(values[0]);
    const double floor = Median(values[1]);
    // The ratio of the two medians, not the median of ratios: 24 ms against 12 ms give 2.00.
    const double ratio = program / floor;
    // The limit is tested before rounding, so with a limit of 2 a ratio of 2.004 is shown as 2.00
    // and still misses.
    Row(figure, Fixed(program, digits) + " " + unit, Fixed(floor, digits) + " " + unit,
        Fixed(ratio, 2) + " ×", "≤ " + Fixed(limit, 2) + " × floor", Verdict(ratio <= limit));
  }

  // A count the program keeps within `limit`, beside the floor's.
  void LimitRow(const std::string& figure, const std::vector<double>* values, double limit) {
    if (values[0].empty() || values[1].empty()) {
      Row(figure, "n/a", "n/a", "", "≤ " + Fixed(limit, 0), "not measured");
      return;
    }
    const double program = Median(values[0]);
    Row(figure + " (median of " + std::to_string(values[0].size()) + ")", Fixed(program, 0),
        Fixed(Median(values[1]), 0), "", "≤ " + Fixed(limit, 0), Verdict(program <= limit));
  }

  void PhaseRows() {
    static const char* const kPhases[] = {
        "phase: exec to the X connection (loading, static set-up; strace of execve and connect)",
        "phase: the X connection to the main window's creation (set-up, first questions)",
        "phase: the main window's creation to its first frame (hints, map, paint, present)"};
    for (int phase = 0; phase < 3; ++phase)
      NotedRow(kPhases[phase], figures_.phaseMs[0][phase], figures_.phaseMs[1][phase], "ms", 2);
  }

  // A figure with no target of its own, beside the floor's.
  void NotedRow(const std::string& figure, const std::vector<double>& program,
                const std::vector<double>& floor, const std::string& unit, int digits) {
    if (program.empty() || floor.empty()) {
      Row(figure, "n/a", "n/a", "n/a", "note", "not measured");
      return;
    }
    const double p = Median(program), f = Median(floor);
    // Counts the values that are there, which can be fewer than runs_ when a start failed.
    Row(figure + " (median of " + std::to_string(program.size()) + ")", Fixed(p, digits) + " " + unit,
        Fixed(f, digits) + " " + unit, Fixed(p / f, 2) + " ×", "note", "noted");
  }

  void PrintRows() {
    const std::string runs = std::to_string(runs_);
    RatioRow("start-up: exec to the first frame of the main window (median of " + runs + ")",
             figures_.startupMs, "ms", 1, 1.3);
    RatioRow("CPU until the first frame (schedstat, median of " + runs + ")", figures_.firstFrameCpuMs, "ms",
             2, 1.7);
    const std::string settle = Fixed(Ms(settle_) / 1000.0, 1) + " s";
    RatioRow("resident memory " + settle + " after start (VmRSS, median of " + runs + ")",
             figures_.residentMb, "MiB", 2, 1.3);
    NotedRow("proportional memory " + settle + " after start (Pss, smaps_rollup)", figures_.proportionalMb[0],
             figures_.proportionalMb[1], "MiB", 2);
    LimitRow("shared libraries mapped (/proc/PID/maps)", figures_.sharedLibraries, 9);
    LimitRow(
        "waits for an answer from the X server until the first idle (strace -k: replies, asked-for events)",
        figures_.serverWaits, 6);
    PhaseRows();
    if (figures_.firstKeyMs.empty()) {
      Row("the first key after start: to its repaint", "n/a", "", "", "≤ 3 ms", "not measured");
    } else {
      const double key = Median(figures_.firstKeyMs);
      Row("the first key after start, the keymap compiled for it: to its repaint (median of " +
              std::to_string(figures_.firstKeyMs.size()) + ")",
          Fixed(key, 2) + " ms", "", "", "≤ 3 ms", Verdict(key <= 3.0));
    }

    NotedRow("start-up at factor 2 (MORVELLO_SCALE=2; the floor at its one size)", figures_.scaledStartupMs,
             figures_.startupMs[1], "ms", 1);
    NotedRow("resident memory at factor 2 (MORVELLO_SCALE=2; the floor at its one size)",
             figures_.scaledResidentMb, figures_.residentMb[1], "MiB", 2);

    const std::string span = Fixed(Ms(idle_) / 1000.0, 1) + " s";
    auto both = [](const auto& pair, auto show) {
      return std::pair{pair[0] ? show(*pair[0]) : std::string("n/a"),
                       pair[1] ? show(*pair[1]) : std::string("n/a")};
    };
    const auto switches = both(figures_.idleSwitches, [](long long v) { return std::to_string(v); });
    Row("idle: wake-ups over " + span + " with no input (context switches, /proc)", switches.first,
        switches.second, "", "0", Verdict(figures_.idleSwitches[0] == 0LL));
    const auto calls = both(figures_.idleCalls, [](long v) { return std::to_string(v); });
    Row("idle: system calls over " + span + " (strace -c -f)", calls.first, calls.second, "", "0",
        Verdict(figures_.idleCalls[0] == 0L));
    const auto cpu = both(figures_.idleCpuMs, [](double v) { return Fixed(v, 3) + " ms"; });
    const auto ticks = both(figures_.idleTickMs, [](double v) { return Fixed(v, 0) + " ms"; });
    Row("idle: CPU over " + span + " (schedstat; utime+stime)", cpu.first + "; " + ticks.first,
        cpu.second + "; " + ticks.second, "", "0 ms",
        Verdict(figures_.idleCpuMs[0] && *figures_.idleCpuMs[0] < 0.001 && figures_.idleTickMs[0] == 0.0));

    PaceRows();

    Row("CPU for a whole run to the maximum (schedstat; utime+stime)",
        figures_.runCpuMs ? Fixed(*figures_.runCpuMs, 2) + " ms; " + Fixed(*figures_.runTickMs, 0) + " ms"
                          : "n/a",
        cpu.second + " idle over " + span, "", "note", "noted");

    if (!options_.accessibilityBus.empty()) AccessibilityRows(span);

    if (!figures_.probeLagMs.empty()) {
      std::fprintf(
          stderr, "bench: the damage record of the floor's frame came %.3f ms (median) after its own stamp\n",
          Median(figures_.probeLagMs));
    }
  }

  // Works out mean, deviation and total for each run on its own and then shows the median over the
  // runs, so one disturbed run does not decide the result.
  void PaceRows() {
    std::vector<double> means;
    std::vector<double> deviations;
    std::vector<double> totals;
    std::vector<int> counts;
    for (const TickTrace& run : figures_.paceRuns) {
      // Mean and back() need at least one tick.
      if (run.ticks.empty()) continue;
      std::vector<double> intervals;
      // The first interval starts at the key press, so there are as many intervals as ticks: a
      // press at 5.000 s and ticks at 5.010 and 5.021 s give 10 and 11 ms.
      double previous = run.pressAt;
      for (const double tick : run.ticks) {
        intervals.push_back((tick - previous) * 1000.0);
        previous = tick;
      }
      means.push_back(Mean(intervals));
      deviations.push_back(StandardDeviation(intervals));
      totals.push_back((run.ticks.back() - run.pressAt) * 1000.0);
      counts.push_back(static_cast<int>(intervals.size()));
    }
    if (counts.empty()) {
      Row("pace: tick interval of a run to the maximum", "n/a", "", "", "10.00 ± 0.05 ms", "not measured");
      return;
    }
    // One run with a different number of ticks is enough to fail the rows for the mean and the
    // total, even when its intervals are right.
    const bool allTicks =
        std::all_of(counts.begin(), counts.end(), [](int n) { return n == kTicksToMaximum; });
    // `counts` is not empty at this point, so both results can be read.
    const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
    const std::string seen =
        *fewest == *most ? std::to_string(*fewest) : std::to_string(*fewest) + " to " + std::to_string(*most);
    const double mean = Median(means);
    const double sd = Median(deviations);
    const double total = Median(totals);
    const std::string of = " (median of " + std::to_string(counts.size()) + " runs)";
    Row("pace: mean tick interval of a run to the maximum, " + seen + " ticks (strace, waits that ran out)" +
            of,
        Fixed(mean, 3) + " ms", "", "", "10.00 ± 0.05 ms",
        Verdict(allTicks && std::abs(mean - kTickMs) <= 0.05));
    Row("pace: sd of the tick interval" + of, Fixed(sd, 3) + " ms", "", "", "≤ 0.1 ms", Verdict(sd <= 0.1));
    // 55 ticks of 10 ms make 550 ms, and 1 % of that is the 5.5 ms allowed.
    Row("pace: key press to the last tick" + of, Fixed(total, 1) + " ms", "", "", "550 ms ± 1 %",
        Verdict(allTicks && std::abs(total - 550.0) <= 5.5));
  }

  Options options_;
  Clock::duration settle_;
  Clock::duration idle_;
  int runs_;
  int paceRuns_;  // one preemption decides the deviation of a single run: the median of several
  // One connection serves all runs; windows of ended programs leave its map as their events are
  // handled.
  XWatch watch_;
  Figures figures_;
  int failures_ = 0;
};

// An option that takes a value is accepted only if another argument follows, so a trailing --work
// ends in the last branch and is refused like an unknown word. When an option is repeated, the
// last value counts.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--program" && i + 1 < argc) {
      options.program = argv[++i];
    } else if (arg == "--floor" && i + 1 < argc) {
      options.floor = argv[++i];
    } else if (arg == "--work" && i + 1 < argc) {
      options.work = argv[++i];
    } else if (arg == "--accessibility-bus" && i + 1 < argc) {
      options.accessibilityBus = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  // Only the two paths have no default.
  if (options.program.empty() || options.floor.empty()) return std::nullopt;
  return options;
}

}  // namespace
}  // namespace bench

// The exit code is 2 for a wrong command line, 1 when a measurement or the set-up failed and 0
// otherwise.
int main(int argc, char** argv) {
  const auto options = bench::ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: bench_harness --program PATH --floor PATH [--quick] [--work DIR] "
                 "[--accessibility-bus ADDRESS]\n");
    return 2;
  }
  // The harness is built inside the block, so a missing display or DAMAGE extension ends in a
  // message and not in an abort.
  try {
    bench::Harness harness(*options);
    return harness.Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: %s\n", error.what());
    return 1;
  }
}
