#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// One return from a wait for the X connection (poll, ppoll, or a wait resumed across the attach),
// read from `strace -f -ttt -T` output.
struct WakeUp {
  double at = 0;                    // seconds, when the call returned
  long result = 0;                  // ready descriptors; 0 for a time-out
  std::optional<double> timeoutMs;  // what the caller asked for; nothing for "for ever" or unknown
  bool TimedOut() const { return result == 0 && timeoutMs && *timeoutMs > 0; }
};

std::vector<WakeUp> ParseWakeUps(std::istream& log);

// The timer ticks of one animation: every wait that ran out after the key press, which is the last
// wake-up by input before the first of them.
struct TickTrace {
  double pressAt = 0;
  std::vector<double> ticks;
};
std::optional<TickTrace> FindTicks(const std::vector<WakeUp>& wakeUps);

// How many times a program waited for an answer from the X server (a reply, the connection's setup,
// a property change it asked for) until it first went idle, from an `strace -k -ttt -T -e
// trace=poll,ppoll` log with the call stack of each wait. A wait whose stack holds one of `eventWaits`
// (XCB's wait for an event, the program's message loop) waits for news, not an answer, and does not
// count; nor do polls that only wait to write. Idle is the first wait that ended after `firstFrameAt`
// (seconds, as the log's) and lasted `idleSeconds` or more, or that the log ends in. Nothing when the
// program never went idle.
std::optional<int> AnswerWaitsUntilIdle(std::istream& log, double firstFrameAt, double idleSeconds,
                                        const std::vector<std::string>& eventWaits);

// When the program was exec'd and when its connect() to the X server's socket ended (seconds, as the
// log's), from an `strace -f -ttt -T` log that traces execve and connect; nothing when either is missing.
struct XConnection {
  double exec = 0;
  double connected = 0;
};
std::optional<XConnection> FindXConnection(std::istream& log);

// The number of calls in the "total" line of an `strace -c` summary; 0 for an empty one, nothing for
// one that cannot be read.
std::optional<long> SummaryCalls(std::istream& summary);

}  // namespace bench
