#include "toolkit/backends/win32/DeadlineWait.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "toolkit/backends/win32/SystemFailure.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tk::win32 {
namespace {

long long CounterFrequency() {
  static const long long frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

}  // namespace

DeadlineWait::DeadlineWait() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  highResolution_ = timer_ != nullptr;
  if (!timer_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (!timer_) throw SystemFailure("Cannot create a wait timer");
  // Before Windows 10 1803 a waitable timer fires on the system tick, 15.6 ms unless raised.
  if (!highResolution_) timeBeginPeriod(1);
}

DeadlineWait::~DeadlineWait() {
  if (!highResolution_) timeEndPeriod(1);
  CloseHandle(timer_);
}

TimePoint DeadlineWait::Now() {
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  const long long frequency = CounterFrequency();
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const long long seconds = count.QuadPart / frequency;
  const long long rest = count.QuadPart % frequency;
  return TimePoint(seconds * 1'000'000'000LL + rest * 1'000'000'000LL / frequency);
}

void DeadlineWait::Wait(std::optional<TimePoint> deadline) {
  HANDLE handles[1] = {timer_};
  DWORD count = 0;
  if (deadline) {
    const TimePoint remaining = *deadline - Now();
    if (remaining <= TimePoint::zero()) return;
    // Relative due times are negative, in units of 100 ns; rounded up so that the wait never ends early.
    LARGE_INTEGER due;
    due.QuadPart = -((remaining.count() + 99) / 100);
    if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
      throw SystemFailure("Cannot set the wait timer");
    count = 1;
  }
  const DWORD result =
      MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (count) CancelWaitableTimer(timer_);
  if (result == WAIT_FAILED) throw SystemFailure("Cannot wait for messages");
}

}  // namespace tk::win32
