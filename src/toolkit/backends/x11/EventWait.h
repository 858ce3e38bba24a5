#pragma once

#include <optional>
#include <vector>

#include "toolkit/backends/WaitSource.h"

namespace tk::x11 {

// Whether a quit signal has come while an EventWait lives. Once one has, every wait for the server gives
// up at once, so that the program reaches its exit steps however the server behaves.
bool QuitSignalled();
// What a wait for the server watches besides the connection: readable once a quit signal has come; -1
// while no EventWait lives.
int QuitSignalDescriptor();

// Sleeps until the X connection has input, a wait source is ready, an interrupt arrived or a deadline
// passed, whichever is first; nothing else wakes it.
class EventWait {
 public:
  // Catches SIGINT, SIGTERM and SIGHUP for as long as it lives, so that they end the wait as a quit request.
  // Raises EBackendFailure when no descriptor is left for the pipe that the signals are caught through.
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
  // Whether a signal came that no Wait has reported yet.
  bool NewSignal();

  int connection_;
  std::vector<WaitSource*> sources_;
  long signalsReported_ = 0;
};

}  // namespace tk::x11
