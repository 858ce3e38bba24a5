#pragma once

#include <chrono>
#include <optional>

namespace tk {

using TimePoint = std::chrono::nanoseconds;  // on the backend's monotonic clock

// A connection outside the window system (an accessibility bus) that wakes the message loop. The
// backend waits on its descriptor beside its own; the application then calls Dispatch.
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  virtual int Descriptor() const = 0;
  virtual bool WantsWrite() const = 0;                    // output is queued: wake when writable too
  virtual std::optional<TimePoint> Deadline() const = 0;  // the source's own timeout, if it has one
  virtual void Dispatch() = 0;                            // ready or past its deadline; never blocks
};

}  // namespace tk
