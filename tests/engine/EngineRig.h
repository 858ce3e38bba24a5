#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/StretchEngine.h"

namespace engine_test {

using app::Animation;
using app::Bound;

inline constexpr int kPanel = 153;
inline constexpr int kInterval = 10;
inline constexpr int kIdNo = 7;
inline constexpr std::array kAnimations{Animation::ShrinkBack, Animation::GrowBack, Animation::RunToMin,
                                        Animation::RunToMax};

inline int Index(Bound b) {
  return static_cast<int>(b);
}
inline int Index(Animation a) {
  return static_cast<int>(a);
}
inline int CentredLeft(int height) {
  return (kPanel - height) / 2;
}

// The stretch image's bounds in memory, counting reads and optionally tracing every access.
class FakeBounds : public app::StretchBounds {
 public:
  struct Access {
    bool write;
    Bound bound;
    int value;
    bool operator==(const Access&) const = default;
  };

  FakeBounds() { PlaceCentred(41); }

  int Get(Bound bound) const override {
    ++reads;
    if (tracing) trace.push_back({false, bound, values[Index(bound)]});
    return values[Index(bound)];
  }
  void Set(Bound bound, int value) override {
    ++writes;
    if (tracing) trace.push_back({true, bound, value});
    values[Index(bound)] = value;
  }

  int Left() const { return values[Index(Bound::Left)]; }
  int Top() const { return values[Index(Bound::Top)]; }
  int Width() const { return values[Index(Bound::Width)]; }
  int Height() const { return values[Index(Bound::Height)]; }

  void PlaceCentred(int height) {
    values[Index(Bound::Left)] = values[Index(Bound::Top)] = CentredLeft(height);
    values[Index(Bound::Width)] = values[Index(Bound::Height)] = height;
  }

  std::array<int, 4> values{};
  mutable int reads = 0;
  int writes = 0;
  bool tracing = false;
  mutable std::vector<Access> trace;
};

// Four timers of 10 ms on a virtual clock. Enabling one that is off starts its period; setting the
// value a timer already has does nothing and keeps its phase. Each due tick runs the bound handler.
class FakeTimers : public app::RunningFlags {
 public:
  bool Running(Animation animation) const override { return on_[Index(animation)]; }
  void SetRunning(Animation animation, bool running) override {
    const int i = Index(animation);
    if (on_[i] == running) return;
    on_[i] = running;
    ++changes[i];
    if (running) deadline_[i] = now_ + kInterval;
    if (onChange) onChange(animation, running);
  }

  // Moves the clock one millisecond at a time and delivers the ticks that fall due, in a fixed order
  // among timers due in the same millisecond.
  void Advance(long ms) {
    for (long step = 0; step < ms; ++step) {
      ++now_;
      for (Animation a : kAnimations) {
        const int i = Index(a);
        if (!on_[i] || deadline_[i] != now_) continue;
        deadline_[i] += kInterval;
        ++ticks[i];
        onTick(a);
      }
    }
  }
  // Advances to the millisecond just before the animation's next tick.
  void AdvanceToJustBefore(Animation animation) { Advance(deadline_[Index(animation)] - now_ - 1); }
  bool AnyRunning() const { return on_[0] || on_[1] || on_[2] || on_[3]; }
  long Now() const { return now_; }

  std::function<void(Animation)> onTick;
  std::function<void(Animation, bool)> onChange;
  std::array<int, 4> ticks{};
  std::array<int, 4> changes{};

 private:
  std::array<bool, 4> on_{};
  std::array<long, 4> deadline_{};
  long now_ = 0;
};

// An engine over the two fakes with a scripted question that records what it was asked.
struct Rig {
  struct Asked {
    std::string text;
    std::string caption;
  };

  Rig() {
    timers.onTick = [this](Animation a) { Tick(a); };
  }

  void Tick(Animation a) {
    switch (a) {
      case Animation::ShrinkBack:
        engine.TimerShrinkTimer();
        break;
      case Animation::GrowBack:
        engine.TimerExpandTimer();
        break;
      case Animation::RunToMin:
        engine.TimerMinTimer();
        break;
      case Animation::RunToMax:
        engine.TimerMaxTimer();
        break;
    }
  }

  // Advances until no animation runs; gives up after a simulated minute so a fault cannot hang.
  void RunUntilIdle() {
    for (int ms = 0; ms < 60000 && timers.AnyRunning(); ++ms)
      timers.Advance(1);
  }

  int TotalTicks() const { return timers.ticks[0] + timers.ticks[1] + timers.ticks[2] + timers.ticks[3]; }

  FakeBounds bounds;
  FakeTimers timers;
  std::vector<Asked> asked;
  std::function<int()> answer = [] { return kIdNo; };
  app::StretchEngine engine{bounds, timers, [this](const char* text, const char* caption) {
                              asked.push_back({text, caption});
                              return answer();
                            }};
};

}  // namespace engine_test
