#pragma once

#include <istream>
#include <optional>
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

// The number of calls in the "total" line of an `strace -c` summary; 0 for an empty one, nothing for
// one that cannot be read.
std::optional<long> SummaryCalls(std::istream& summary);

}  // namespace bench
