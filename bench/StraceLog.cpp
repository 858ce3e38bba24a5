/*
 * Turns strace's text output into the figures the harness needs, matching it line by line with
 * regular expressions. ParseWakeUps builds the list of finished waits that FindTicks then searches
 * for a key press and its timer ticks; the other functions each read a log of their own kind
 * straight from the stream. Times are seconds on the log's clock, and the end of a call is its
 * start plus its duration. Lines that match no pattern are passed over.
 */
#include "StraceLog.h"

#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace bench {
namespace {

// The first half of a call that strace split, kept until its resumed half brings the result and
// the duration.
struct Call {
  double start = 0;
  std::string name;
  std::string args;
};

// The time-out a wait was called with, in milliseconds. For poll it is the last argument, so "...,
// 1, 250" gives 250; for ppoll {tv_sec=1, tv_nsec=500000000} gives 1000 + 500 = 1500. A negative
// poll time-out, a NULL timespec and restart_syscall, which does not show one, give nothing.
std::optional<double> TimeoutMs(const std::string& name, const std::string& args) {
  static const std::regex kPoll(R"(,\s*(-?\d+)\s*$)");
  static const std::regex kPpoll(R"(\{tv_sec=(\d+), tv_nsec=(\d+)\})");
  std::smatch match;
  if (name == "poll" && std::regex_search(args, match, kPoll)) {
    const double ms = std::stod(match[1]);
    return ms >= 0 ? std::optional<double>(ms) : std::nullopt;
  }
  if (name == "ppoll" && std::regex_search(args, match, kPpoll))
    return std::stod(match[1]) * 1000.0 + std::stod(match[2]) / 1e6;
  return std::nullopt;
}

}  // namespace

std::vector<WakeUp> ParseWakeUps(std::istream& log) {
  // [pid] time name(args) = result ... <duration>, or split in an unfinished and a resumed half when
  // threads interleave.
  static const std::regex kWhole(
      R"(^(?:(\d+)\s+)?(\d+\.\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+).*<(\d+\.\d+)>\s*$)");
  static const std::regex kUnfinished(R"(^(?:(\d+)\s+)?(\d+\.\d+)\s+(\w+)\((.*)\s+<unfinished \.\.\.>\s*$)");
  static const std::regex kResumed(
      R"(^(?:(\d+)\s+)?\d+\.\d+\s+<\.\.\.\s+(\w+) resumed>.*\)\s+=\s+(-?\d+).*<(\d+\.\d+)>\s*$)");
  // Keyed by the pid as text, empty when the log has no pid column. A thread is in one system call
  // at a time, so one entry for each is enough.
  std::map<std::string, Call> pending;
  std::vector<WakeUp> wakeUps;
  std::string line;
  std::smatch match;
  auto add = [&](double start, const std::string& name, const std::string& args, long result,
                 double duration) {
    if (name != "poll" && name != "ppoll" && name != "restart_syscall") return;
    wakeUps.push_back({start + duration, result, TimeoutMs(name, args)});
  };
  while (std::getline(log, line)) {
    if (std::regex_match(line, match, kUnfinished)) {
      pending[match[1]] = {std::stod(match[2]), match[3], match[4]};
    } else if (std::regex_match(line, match, kResumed)) {
      const auto it = pending.find(match[1]);
      // The call began before the log did, so its start is unknown.
      if (it == pending.end()) continue;
      add(it->second.start, it->second.name, it->second.args, std::stol(match[3]), std::stod(match[4]));
      pending.erase(it);
    } else if (std::regex_match(line, match, kWhole)) {
      add(std::stod(match[2]), match[3], match[4], std::stol(match[5]), std::stod(match[6]));
    }
  }
  return wakeUps;
}

// Works in two passes, because the stack that tells what a wait was for comes after the wait's own
// line: first all waits are gathered with their stacks, then they are counted up to the first idle
// one.
std::optional<int> AnswerWaitsUntilIdle(std::istream& log, double firstFrameAt, double idleSeconds,
                                        const std::vector<std::string>& eventWaits) {
  static const std::regex kCall(R"(^(?:\d+\s+)?(\d+\.\d+)\s+(poll|ppoll)\((.*)$)");
  static const std::regex kDuration(R"(<(\d+\.\d+)>\s*$)");
  struct Wait {
    double start = 0;
    std::optional<double> seconds;  // nothing when the log ends in it
    bool forEvents = false;
  };
  std::vector<Wait> waits;
  bool inWait = false;  // the stack lines that follow belong to a wait that counts
  std::string line;
  std::smatch match;
  while (std::getline(log, line)) {
    if (line.rfind(" > ", 0) == 0) {
      if (!inWait) continue;
      for (const std::string& frame : eventWaits)
        if (line.find(frame) != std::string::npos) waits.back().forEvents = true;
      continue;
    }
    // Any line that is not a stack line ends the stack of the call before it, so the frames of a
    // skipped call are not credited to an earlier wait.
    inWait = false;
    if (!std::regex_match(line, match, kCall)) continue;
    // A string of its own, since the match of the duration below keeps iterators into it.
    const std::string rest = match[3];
    // XCB polls for writing too while it flushes; that waits for no answer.
    if (match[2] == "poll" && rest.find("events=POLLIN}") == std::string::npos) continue;
    Wait wait{std::stod(match[1]), std::nullopt, false};
    std::smatch duration;
    if (std::regex_search(rest, duration, kDuration)) wait.seconds = std::stod(duration[1]);
    waits.push_back(wait);
    inWait = true;
  }
  int count = 0;
  for (const Wait& wait : waits) {
    // The idle test comes before the test for events, as the idle wait is normally one for events.
    // With firstFrameAt 10.0 and idleSeconds 0.5, a wait of 0.6 from 9.8 ends at 10.4 and stops
    // the count; the same wait from 9.0 ends at 9.6 and does not.
    if (!wait.seconds || (wait.start + *wait.seconds > firstFrameAt && *wait.seconds >= idleSeconds))
      return count;
    if (!wait.forEvents) ++count;
  }
  return std::nullopt;
}

std::optional<XConnection> FindXConnection(std::istream& log) {
  static const std::regex kExec(R"(^(?:\d+\s+)?(\d+\.\d+)\s+execve\(.*)");
  static const std::regex kConnect(
      R"(^(?:\d+\s+)?(\d+\.\d+)\s+connect\(.*X11-unix.*\)\s+=\s+0.*<(\d+\.\d+)>\s*$)");
  std::optional<double> exec;
  std::string line;
  std::smatch match;
  while (std::getline(log, line)) {
    // Only the first execve sets the time, and a connect before it is ignored. The connect must
    // have returned 0, so failed attempts are passed over.
    if (!exec && std::regex_match(line, match, kExec)) exec = std::stod(match[1]);
    if (exec && std::regex_match(line, match, kConnect))
      return XConnection{*exec, std::stod(match[1]) + std::stod(match[2])};
  }
  return std::nullopt;
}

std::optional<TickTrace> FindTicks(const std::vector<WakeUp>& wakeUps) {
  std::size_t first = 0;
  while (first < wakeUps.size() && !wakeUps[first].TimedOut())
    ++first;
  if (first == wakeUps.size()) return std::nullopt;
  TickTrace trace;
  // Walks back from the first time-out over waits that brought no input, such as interrupted ones.
  // With results 1, -1, 0, 1, 0, where both zeros are time-outs, the press is the first entry and
  // the ticks are the third and the fifth.
  std::size_t press = first;
  while (press > 0 && wakeUps[press - 1].result <= 0)
    --press;
  if (press == 0) return std::nullopt;
  trace.pressAt = wakeUps[press - 1].at;
  for (std::size_t i = first; i < wakeUps.size(); ++i) {
    if (wakeUps[i].TimedOut()) trace.ticks.push_back(wakeUps[i].at);
  }
  return trace;
}

std::optional<long> SummaryCalls(std::istream& summary) {
  std::string line;
  bool empty = true;
  while (std::getline(summary, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
      fields.push_back(word);
    empty = empty && fields.empty();
    // % time, seconds, usecs/call, calls, [errors,] "total"
    if (fields.size() >= 5 && fields.back() == "total") return std::stol(fields[3]);
  }
  // strace writes no table at all when it counted nothing.
  if (empty) return 0;
  return std::nullopt;
}

}  // namespace bench
