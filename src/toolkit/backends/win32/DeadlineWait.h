#pragma once

#include <optional>

#include "toolkit/backends/WaitSource.h"

namespace tk::win32 {

// Sleeps until the thread has a message or an absolute deadline on the performance counter has come.
// A high-resolution waitable timer keeps the wake-up within a fraction of a millisecond; where the system
// has none, a plain one with the system timer at 1 ms.
class DeadlineWait {
 public:
  DeadlineWait();
  ~DeadlineWait();
  DeadlineWait(const DeadlineWait&) = delete;
  DeadlineWait& operator=(const DeadlineWait&) = delete;

  static TimePoint Now();
  // Returns once a message is waiting in the thread's queue or `deadline` has passed; with no deadline,
  // only for a message.
  void Wait(std::optional<TimePoint> deadline);

 private:
  void* timer_ = nullptr;
  bool highResolution_ = false;
};

}  // namespace tk::win32
