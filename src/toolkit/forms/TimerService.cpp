/*
 * Hands out timer slots and turns elapsed time into pending ticks. Start fills a slot, Post marks
 * due ticks, and TakePending yields them one at a time, while NextDeadline gives the earliest time
 * at which Post has work. A slot with a null timer is free, and time comes in only through the
 * callers' arguments.
 */
#include "toolkit/forms/TimerService.h"

#include <algorithm>
#include <string>

#include "toolkit/core/Exception.h"

namespace tk {

TimerService::TimerService(int capacity) : capacity_(capacity) {}

void TimerService::SetCapacity(int capacity) {
  capacity_ = capacity;
}

int TimerService::InUse() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.timer; }));
}

int TimerService::Start(TTimer* timer, std::chrono::nanoseconds interval, TimePoint now) {
  // Post steps deadlines by whole intervals, so an interval must move time on.
  if (interval <= std::chrono::nanoseconds::zero())
    throw Exception("timer interval " + std::to_string(interval.count()) + " ns is not positive");
  if (InUse() >= capacity_) return -1;
  // A freed slot is reused before the vector grows, so the indexes held by running timers stay
  // valid.
  auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.timer; });
  if (free == slots_.end()) free = slots_.insert(slots_.end(), Slot{});
  *free = Slot{timer, interval, now + interval, false, TimePoint{0}};
  return static_cast<int>(free - slots_.begin());
}

// The slot must be an index that Start returned, not its -1. Clearing it also drops a pending
// tick.
void TimerService::Stop(int slot) {
  slots_[static_cast<std::size_t>(slot)] = Slot{};
}

void TimerService::Post(TimePoint now) {
  for (Slot& s : slots_) {
    if (!s.timer || s.deadline > now) continue;
    if (!s.pending) {
      s.pending = true;
      // Kept apart from the deadline, which moves on below, so that TakePending can order ticks by
      // when they fell due. With interval 100, deadline 100 and now 350, the next deadline is 100
      // + 100 * 3 = 400.
      s.postedFor = s.deadline;
    }
    // Whole intervals past now: a stall skips the deadlines it missed.
    s.deadline += s.interval * ((now - s.deadline) / s.interval + 1);
  }
}

TTimer* TimerService::TakePending() {
  Slot* oldest = nullptr;
  for (Slot& s : slots_)
    if (s.timer && s.pending && (!oldest || s.postedFor < oldest->postedFor)) oldest = &s;
  if (!oldest) return nullptr;
  oldest->pending = false;
  return oldest->timer;
}

bool TimerService::HasPending() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.timer && s.pending; });
}

std::optional<TimePoint> TimerService::NextDeadline() const {
  std::optional<TimePoint> next;
  for (const Slot& s : slots_)
    if (s.timer && (!next || s.deadline < *next)) next = s.deadline;
  return next;
}

}  // namespace tk
