#include "app/StretchEngine.h"

#include <utility>

namespace app {

namespace {

// Every limit compares the height alone. The sizes actually reached are 9 and 149: no step is taken
// from 148 or 10, and every reachable height is odd.
constexpr int kGrowBelow = 148;
constexpr int kShrinkAbove = 10;
constexpr int kHomeHeight = 41;

constexpr int kGrow = 1;
constexpr int kShrink = -1;

}  // namespace

StretchEngine::StretchEngine(StretchBounds& bounds, RunningFlags& flags, StretchQuestion question)
    : bounds_(bounds), flags_(flags), question_(std::move(question)) {}

void StretchEngine::Button1Click() {
  if (bounds_.Get(Bound::Height) < kGrowBelow) {
    Step(kGrow);
    return;
  }
  // The answer alone decides: ticks during the question may have moved the size, and that is fine.
  if (question_(kMaximumQuestion, kQuestionCaption) == kIdYes) flags_.SetRunning(Animation::ShrinkBack, true);
}

void StretchEngine::Button2Click() {
  if (bounds_.Get(Bound::Height) > kShrinkAbove) {
    Step(kShrink);
    return;
  }
  if (question_(kMinimumQuestion, kQuestionCaption) == kIdYes) flags_.SetRunning(Animation::GrowBack, true);
}

void StretchEngine::Button3Click() {
  if (!flags_.Running(Animation::RunToMin)) flags_.SetRunning(Animation::RunToMax, true);
}

void StretchEngine::Button4Click() {
  if (!flags_.Running(Animation::RunToMax)) flags_.SetRunning(Animation::RunToMin, true);
}

void StretchEngine::TimerShrinkTimer() {
  Tick(Animation::ShrinkBack, bounds_.Get(Bound::Height) <= kHomeHeight, kShrink);
}

void StretchEngine::TimerExpandTimer() {
  Tick(Animation::GrowBack, bounds_.Get(Bound::Height) >= kHomeHeight, kGrow);
}

void StretchEngine::TimerMinTimer() {
  Tick(Animation::RunToMin, bounds_.Get(Bound::Height) <= kShrinkAbove, kShrink);
}

void StretchEngine::TimerMaxTimer() {
  Tick(Animation::RunToMax, bounds_.Get(Bound::Height) >= kGrowBelow, kGrow);
}

void StretchEngine::Tick(Animation self, bool stop, int direction) {
  if (stop) {
    flags_.SetRunning(self, false);
    return;
  }
  Step(direction);
}

// Four writes in a fixed order, each from the current value of the bound it writes, so that the
// binding sees exactly the writes a control's property setters would.
void StretchEngine::Step(int direction) {
  bounds_.Set(Bound::Top, bounds_.Get(Bound::Top) - direction);
  bounds_.Set(Bound::Left, bounds_.Get(Bound::Left) - direction);
  bounds_.Set(Bound::Height, bounds_.Get(Bound::Height) + 2 * direction);
  bounds_.Set(Bound::Width, bounds_.Get(Bound::Width) + 2 * direction);
}

}  // namespace app
