#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "toolkit/backends/Backend.h"

namespace tk {

class TTimer;

// Periodic deadlines in a fixed number of slots. A due deadline marks its slot's tick pending unless
// one is pending already; the deadline then moves on by whole intervals past now, so a stall never
// brings a burst of catch-up ticks.
class TimerService {
 public:
  static constexpr int kDefaultCapacity = 64;

  explicit TimerService(int capacity = kDefaultCapacity);

  // Slots in use keep working when the capacity shrinks; only new requests see the new limit.
  void SetCapacity(int capacity);
  int Capacity() const { return capacity_; }
  int InUse() const;

  // The slot, or -1 when every slot is taken. The first deadline is one interval after `now`. An
  // interval that is not positive raises Exception.
  int Start(TTimer* timer, std::chrono::nanoseconds interval, TimePoint now);
  void Stop(int slot);

  // Marks every due deadline's tick pending.
  void Post(TimePoint now);
  // The timer whose pending tick is oldest, its tick no longer pending; nullptr when none is.
  TTimer* TakePending();
  bool HasPending() const;
  std::optional<TimePoint> NextDeadline() const;

 private:
  struct Slot {
    TTimer* timer = nullptr;
    std::chrono::nanoseconds interval{0};
    TimePoint deadline{0};
    bool pending = false;
    TimePoint postedFor{0};
  };
  int capacity_;
  std::vector<Slot> slots_;
};

}  // namespace tk
