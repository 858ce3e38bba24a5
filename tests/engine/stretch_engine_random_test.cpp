/*
 * Drives the engine with long seeded sequences of clicks, ticks and answers, and compares each
 * handler's effect with a small model of the rules. `Run` draws the events; the rig's callbacks
 * lead back into the same object, so a click that asks a question can have ticks run inside
 * `Answer` before it returns. `context_` and `tickOf_` are stacks of the handlers in progress,
 * pushed before the engine is called because `CheckFlagChange` reads their tops to learn who
 * changed a flag. The first fault ends the run, and the test also demands that enough sizes,
 * questions and back animations were reached.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineRig.h"

namespace engine_test {
namespace {

enum class Handler { Button1, Button2, Button3, Button4, Tick };

// Drives the engine with random clicks, answers and ticks on the virtual clock, and checks after
// every handler, nested ones included, that the image and the flags are in a state the rules allow.
class RandomRun {
 public:
  // The callbacks capture `this`, so the object must stay where it was built. The starting height
  // is marked here because `CheckState` marks sizes only after a handler has run.
  explicit RandomRun(unsigned seed) : rng_(seed) {
    rig_.timers.onTick = [this](Animation a) { RunTick(a); };
    rig_.timers.onChange = [this](Animation a, bool on) { CheckFlagChange(a, on); };
    rig_.answer = [this] { return Answer(); };
    reached_[rig_.bounds.Height()] = true;
  }

  // Returns the first fault found, or an empty string.
  std::string Run(int events) {
    for (event_ = 0; event_ < events && fault_.empty(); ++event_) {
      // Plain remainders of `mt19937` output repeat the same events for a seed with any standard
      // library, which the standard distributions do not promise. Of the 100 values, 12 go to each
      // single-step button, 6 to each run-to button and 64 to moving the clock on by 1 to 25 ms.
      const unsigned pick = rng_() % 100;
      if (pick < 12)
        Click(Handler::Button1);
      else if (pick < 24)
        Click(Handler::Button2);
      else if (pick < 30)
        Click(Handler::Button3);
      else if (pick < 36)
        Click(Handler::Button4);
      else
        rig_.timers.Advance(1 + rng_() % 25);
    }
    return fault_;
  }

  int SizesReached() const {
    int n = 0;
    for (bool r : reached_)
      n += r;
    return n;
  }
  int Questions() const { return static_cast<int>(rig_.asked.size()); }
  // `changes` counts a flag going off as well as on, so this is a sum of changes. Above zero it
  // still proves a start, since a flag must be set before it can be cleared.
  int BackStarts() const {
    return rig_.timers.changes[Index(Animation::ShrinkBack)] +
           rig_.timers.changes[Index(Animation::GrowBack)];
  }

 private:
  struct Snapshot {
    int height;
    std::array<bool, 4> on;
  };

  Snapshot Take() const {
    Snapshot s{rig_.bounds.Height(), {}};
    for (Animation a : kAnimations)
      s.on[Index(a)] = rig_.timers.Running(a);
    return s;
  }

  void Fail(const std::string& what) {
    if (!fault_.empty()) return;
    std::ostringstream out;
    out << "event " << event_ << " at " << rig_.timers.Now() << " ms, height " << rig_.bounds.Height() << ": "
        << what;
    fault_ = out.str();
  }

  void Click(Handler h) {
    const Snapshot before = Take();
    context_.push_back(h);
    // Cleared before the engine call, so that whatever `Answer` records belongs to this click.
    answeredYes_ = false;
    asked_ = false;
    switch (h) {
      case Handler::Button1:
        rig_.engine.Button1Click();
        break;
      case Handler::Button2:
        rig_.engine.Button2Click();
        break;
      case Handler::Button3:
        rig_.engine.Button3Click();
        break;
      case Handler::Button4:
        rig_.engine.Button4Click();
        break;
      case Handler::Tick:
        break;
    }
    context_.pop_back();
    CheckState();
    const Snapshot after = Take();
    const bool grow = h == Handler::Button1;
    if (h == Handler::Button1 || h == Handler::Button2) {
      // Sizes are odd, so within the range `>= 148` holds at 149 alone and `<= 10` at 9 alone.
      const bool atLimit = grow ? before.height >= 148 : before.height <= 10;
      if (asked_ != atLimit) Fail("a single-step click asked the question exactly at the limit");
      // The step is checked away from the limit only, because at the limit ticks inside `Answer`
      // may move the image before the click returns. From 41, Button1 must give 43 and Button2
      // must give 39.
      if (!atLimit && after.height != before.height + (grow ? 2 : -2))
        Fail("a single-step click made no step");
      const Animation back = grow ? Animation::ShrinkBack : Animation::GrowBack;
      // Ticks inside `Answer` run before the code is returned, so none of them can stop the new
      // animation before `after` is taken.
      if (answeredYes_ && !after.on[Index(back)]) Fail("Yes did not start the back animation");
    }
    // A run-to button may refuse while the opposite run is on, so a start is demanded only if
    // `before` shows that run off.
    if (h == Handler::Button3 && !before.on[Index(Animation::RunToMin)] &&
        !after.on[Index(Animation::RunToMax)])
      Fail("Button3 did not start the run to the maximum");
    if (h == Handler::Button4 && !before.on[Index(Animation::RunToMax)] &&
        !after.on[Index(Animation::RunToMin)])
      Fail("Button4 did not start the run to the minimum");
  }

  void RunTick(Animation a) {
    const Snapshot before = Take();
    context_.push_back(Handler::Tick);
    tickOf_.push_back(a);
    rig_.Tick(a);
    tickOf_.pop_back();
    context_.pop_back();
    CheckState();
    const bool grows = a == Animation::GrowBack || a == Animation::RunToMax;
    const int h = before.height;
    // The stop test uses the height from before the tick. Shrinking back from 43 must step to 41;
    // the next tick finds 41, and must clear its flag and leave the size alone.
    bool stop = false;
    switch (a) {
      case Animation::ShrinkBack:
        stop = h <= 41;
        break;
      case Animation::GrowBack:
        stop = h >= 41;
        break;
      case Animation::RunToMin:
        stop = h <= 10;
        break;
      case Animation::RunToMax:
        stop = h >= 148;
        break;
    }
    const Snapshot after = Take();
    if (stop && (after.on[Index(a)] || after.height != h)) Fail("a tick at its stop test did not just stop");
    if (!stop && after.height != h + (grows ? 2 : -2)) Fail("a tick made no step");
  }

  int Answer() {
    asked_ = true;
    rig_.timers.Advance(rng_() % 40);  // ticks arrive while the box is open
    static constexpr std::array kCodes{app::kIdYes, app::kIdYes, kIdNo, 2, 1, 0};
    const int code = kCodes[rng_() % kCodes.size()];
    // Set after the ticks have run, so a back animation started while the box is still open is
    // reported by `CheckFlagChange`.
    answeredYes_ = code == app::kIdYes;
    return code;
  }

  void CheckFlagChange(Animation a, bool on) {
    if (context_.empty()) return Fail("a flag changed outside any handler");
    const Handler h = context_.back();
    if (!on) {
      if (h != Handler::Tick || tickOf_.back() != a) Fail("a flag was cleared outside its own tick");
      return;
    }
    const bool allowed = (a == Animation::RunToMax && h == Handler::Button3) ||
                         (a == Animation::RunToMin && h == Handler::Button4) ||
                         (a == Animation::ShrinkBack && h == Handler::Button1 && answeredYes_) ||
                         (a == Animation::GrowBack && h == Handler::Button2 && answeredYes_);
    if (!allowed) Fail("a flag was set by something other than its starter");
  }

  void CheckState() {
    const FakeBounds& b = rig_.bounds;
    const int h = b.Height();
    if (b.Width() != h) Fail("not square");
    if (b.Left() != CentredLeft(h) || b.Top() != CentredLeft(h)) Fail("not centred");
    if (h % 2 == 0) Fail("even size");
    // Returning here keeps the index into `reached_`, which has 150 entries, in range.
    if (h < 9 || h > 149) return Fail("size out of range");
    if (rig_.timers.Running(Animation::RunToMin) && rig_.timers.Running(Animation::RunToMax))
      Fail("both run-to animations run");
    reached_[h] = true;
  }

  Rig rig_;
  std::mt19937 rng_;
  std::vector<Handler> context_;
  std::vector<Animation> tickOf_;
  std::array<bool, 150> reached_{};
  bool answeredYes_ = false;
  bool asked_ = false;
  int event_ = 0;
  std::string fault_;
};

TEST(StretchEngineRandom, EveryOrderOfClicksAnswersAndTicksKeepsTheRules) {
  for (unsigned seed : {1u, 20240611u, 977u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomRun run(seed);
    EXPECT_EQ(run.Run(200000), "");
    // Steps of 2 from 9 to 149 give (149 - 9) / 2 + 1 = 71 sizes, so the run must have visited
    // every allowed one.
    EXPECT_EQ(run.SizesReached(), 71);
    EXPECT_GT(run.Questions(), 0);
    EXPECT_GT(run.BackStarts(), 0);
  }
}

}  // namespace
}  // namespace engine_test
