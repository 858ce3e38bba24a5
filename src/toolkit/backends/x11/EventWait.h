#pragma once

#include <optional>
#include <vector>

#include "toolkit/backends/WaitSource.h"

namespace tk::x11 {

// Sleeps until the X connection has input, a wait source is ready, an interrupt arrived or a deadline
// passed, whichever is first; nothing else wakes it.
class EventWait {
 public:
  // Catches SIGINT, SIGTERM and SIGHUP for as long as it lives, so that they end the wait as a quit request.
  explicit EventWait(int connection);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  void Add(WaitSource& source);
  void Remove(WaitSource& source);

  struct Result {
    bool interrupted = false;
    WaitSource* source = nullptr;  // ready, or past its own deadline
  };
  // `now` and `deadline` on the monotonic clock; no deadline waits for ever.
  Result Wait(TimePoint now, std::optional<TimePoint> deadline);
  // A source whose own deadline has passed, without sleeping.
  WaitSource* DueSource(TimePoint now) const;

 private:
  int connection_;
  std::vector<WaitSource*> sources_;
};

}  // namespace tk::x11
