#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/EngineRig.h"

namespace engine_test {
namespace {

using Access = FakeBounds::Access;

void ExpectCentred(const FakeBounds& b, int height) {
  EXPECT_EQ(b.Height(), height);
  EXPECT_EQ(b.Width(), height);
  EXPECT_EQ(b.Left(), CentredLeft(height));
  EXPECT_EQ(b.Top(), CentredLeft(height));
}

bool Running(const Rig& rig, Animation a) {
  return rig.timers.Running(a);
}

TEST(StretchEngine, QuestionConstantsAreTheBoxValues) {
  EXPECT_EQ(app::kQuestionFlags, 0x24u);
  EXPECT_EQ(app::kIdYes, 6);
  EXPECT_STREQ(app::kQuestionCaption, "Stretch Error");
  EXPECT_STREQ(
      app::kMaximumQuestion,
      "Maximum stretch value reached. Do you want to reset the bitmap to its original stretch value?");
  EXPECT_STREQ(
      app::kMinimumQuestion,
      "Minimum stretch value reached. Do you want to reset the bitmap to its original stretch value?");
}

// Single steps from the home size to each limit, then the question instead of a step.
TEST(StretchEngine, SingleStepsReachTheLimitThenAsk) {
  struct Case {
    const char* name;
    bool grow;
    int clicks;
    int endHeight;
    const char* question;
  };
  for (const Case& c : {Case{"grow", true, 54, 149, app::kMaximumQuestion},
                        Case{"shrink", false, 16, 9, app::kMinimumQuestion}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    auto click = [&] { c.grow ? rig.engine.Button1Click() : rig.engine.Button2Click(); };
    for (int i = 1; i <= c.clicks; ++i) {
      click();
      ASSERT_EQ(rig.bounds.Height(), 41 + (c.grow ? 2 : -2) * i) << "after click " << i;
    }
    ExpectCentred(rig.bounds, c.endHeight);
    EXPECT_TRUE(rig.asked.empty());

    const int writes = rig.bounds.writes;
    click();
    EXPECT_EQ(rig.bounds.writes, writes) << "the click at the limit makes no step";
    ASSERT_EQ(rig.asked.size(), 1u);
    EXPECT_EQ(rig.asked[0].text, c.question);
    EXPECT_EQ(rig.asked[0].caption, app::kQuestionCaption);
    EXPECT_FALSE(rig.timers.AnyRunning()) << "No was answered";
  }
}

// Only IDYES starts the back animation; any other code leaves everything and the next click asks again.
TEST(StretchEngine, AnswersAtBothLimits) {
  struct Case {
    bool atMax;
    int code;
    bool starts;
  };
  const std::vector<Case> cases = {{true, 6, true},   {true, 7, false}, {true, 2, false},  {true, 1, false},
                                   {true, 0, false},  {false, 6, true}, {false, 7, false}, {false, 2, false},
                                   {false, 1, false}, {false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.atMax ? "max" : "min") + " answered " + std::to_string(c.code));
    Rig rig;
    const int limit = c.atMax ? 149 : 9;
    const Animation back = c.atMax ? Animation::ShrinkBack : Animation::GrowBack;
    rig.bounds.PlaceCentred(limit);
    rig.answer = [&] { return c.code; };
    auto click = [&] { c.atMax ? rig.engine.Button1Click() : rig.engine.Button2Click(); };

    click();
    EXPECT_EQ(Running(rig, back), c.starts);
    for (Animation other : kAnimations) {
      EXPECT_TRUE(other == back || !Running(rig, other));
    }
    ExpectCentred(rig.bounds, limit);
    EXPECT_EQ(rig.bounds.writes, 0);

    if (!c.starts) {
      click();
      EXPECT_EQ(rig.asked.size(), 2u) << "the next click at the limit asks again";
      EXPECT_FALSE(rig.timers.AnyRunning());
    }
  }
}

// An animation running alone, from its start to the tick that stops it.
TEST(StretchEngine, TickCountsOfAnAnimationRunningAlone) {
  enum class Start { Button3, Button4, YesAtMax, YesAtMin };
  struct Case {
    const char* name;
    int from;
    Start start;
    Animation animation;
    int steps;
    int ticks;
    int end;
  };
  const std::vector<Case> cases = {
      {"home, run to max", 41, Start::Button3, Animation::RunToMax, 54, 55, 149},
      {"home, run to min", 41, Start::Button4, Animation::RunToMin, 16, 17, 9},
      {"149, shrink back", 149, Start::YesAtMax, Animation::ShrinkBack, 54, 55, 41},
      {"9, grow back", 9, Start::YesAtMin, Animation::GrowBack, 16, 17, 41},
      {"9, run to max", 9, Start::Button3, Animation::RunToMax, 70, 71, 149},
      {"149, run to min", 149, Start::Button4, Animation::RunToMin, 70, 71, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.bounds.PlaceCentred(c.from);
    rig.answer = [] { return app::kIdYes; };
    switch (c.start) {
      case Start::Button3:
        rig.engine.Button3Click();
        break;
      case Start::Button4:
        rig.engine.Button4Click();
        break;
      case Start::YesAtMax:
        rig.engine.Button1Click();
        break;
      case Start::YesAtMin:
        rig.engine.Button2Click();
        break;
    }
    ASSERT_TRUE(Running(rig, c.animation));
    EXPECT_EQ(rig.bounds.writes, 0) << "starting makes no step";

    rig.timers.Advance(kInterval - 1);
    EXPECT_EQ(rig.TotalTicks(), 0) << "the first tick comes one interval after the start";
    rig.RunUntilIdle();
    EXPECT_EQ(rig.timers.ticks[Index(c.animation)], c.ticks);
    EXPECT_EQ(rig.TotalTicks(), c.ticks);
    EXPECT_EQ(rig.bounds.writes, 4 * c.steps);
    EXPECT_EQ(rig.timers.Now(), c.ticks * kInterval) << "one step per tick, no catching up";
    ExpectCentred(rig.bounds, c.end);
    EXPECT_FALSE(rig.timers.AnyRunning());
  }
}

// A run-to button at its own limit starts an animation that stops on its first tick, doing nothing else.
TEST(StretchEngine, RunToButtonAtItsOwnLimit) {
  for (bool toMax : {true, false}) {
    SCOPED_TRACE(toMax ? "Button3 at 149" : "Button4 at 9");
    Rig rig;
    const int limit = toMax ? 149 : 9;
    const Animation run = toMax ? Animation::RunToMax : Animation::RunToMin;
    rig.bounds.PlaceCentred(limit);
    toMax ? rig.engine.Button3Click() : rig.engine.Button4Click();
    EXPECT_TRUE(Running(rig, run));
    rig.timers.Advance(kInterval);
    EXPECT_FALSE(Running(rig, run));
    EXPECT_EQ(rig.TotalTicks(), 1);
    EXPECT_EQ(rig.bounds.writes, 0);
    EXPECT_TRUE(rig.asked.empty());
    ExpectCentred(rig.bounds, limit);
  }
}

// Each run-to button refuses while the opposite run runs, and works once that run has stopped itself.
TEST(StretchEngine, RunToInterlock) {
  for (bool maxFirst : {true, false}) {
    SCOPED_TRACE(maxFirst ? "Button4 during the run to max" : "Button3 during the run to min");
    Rig rig;
    const Animation first = maxFirst ? Animation::RunToMax : Animation::RunToMin;
    const Animation second = maxFirst ? Animation::RunToMin : Animation::RunToMax;
    auto pressFirst = [&] { maxFirst ? rig.engine.Button3Click() : rig.engine.Button4Click(); };
    auto pressSecond = [&] { maxFirst ? rig.engine.Button4Click() : rig.engine.Button3Click(); };

    pressFirst();
    rig.timers.Advance(3 * kInterval);
    pressSecond();
    EXPECT_FALSE(Running(rig, second));
    EXPECT_EQ(rig.timers.changes[Index(second)], 0);
    rig.RunUntilIdle();
    ExpectCentred(rig.bounds, maxFirst ? 149 : 9);
    EXPECT_EQ(rig.timers.ticks[Index(second)], 0);

    const int writes = rig.bounds.writes;
    pressSecond();
    EXPECT_TRUE(Running(rig, second));
    rig.RunUntilIdle();
    EXPECT_EQ(rig.bounds.writes - writes, 4 * 70);
    ExpectCentred(rig.bounds, maxFirst ? 9 : 149);
    EXPECT_EQ(rig.timers.changes[Index(first)], 2) << "the first run started and stopped once";
  }
}

// Pressing a run-to button again while its run goes on neither restarts the interval nor adds a run.
TEST(StretchEngine, RepeatedRunToPressKeepsOnePaceAndPhase) {
  Rig rig;
  rig.engine.Button3Click();
  rig.timers.Advance(5);
  rig.engine.Button3Click();
  rig.timers.Advance(5);
  EXPECT_EQ(rig.bounds.Height(), 43) << "the tick stays at the original phase";
  rig.engine.Button3Click();
  rig.timers.Advance(kInterval);
  EXPECT_EQ(rig.bounds.Height(), 45);
  EXPECT_EQ(rig.timers.changes[Index(Animation::RunToMax)], 1);
}

// A single step acts at once while an animation runs; the animation carries on from the new size.
TEST(StretchEngine, SingleStepDuringARun) {
  Rig rig;
  rig.engine.Button3Click();
  rig.timers.Advance(3 * kInterval);
  ASSERT_EQ(rig.bounds.Height(), 47);
  rig.engine.Button2Click();
  ExpectCentred(rig.bounds, 45);
  rig.timers.Advance(kInterval);
  EXPECT_EQ(rig.bounds.Height(), 47);
  rig.RunUntilIdle();
  ExpectCentred(rig.bounds, 149);
  EXPECT_EQ(rig.timers.ticks[Index(Animation::RunToMax)], 4 + 51 + 1);
}

// A run-to animation started during the back animation of the same direction: both step, the back
// animation stops at its first tick at or past 41, and the run goes on to its limit.
TEST(StretchEngine, SameDirectionRunsAddUp) {
  struct Case {
    const char* name;
    bool fromMax;
  };
  for (const Case& c :
       {Case{"shrink back, then run to min", true}, Case{"grow back, then run to max", false}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const Animation back = c.fromMax ? Animation::ShrinkBack : Animation::GrowBack;
    const int sign = c.fromMax ? -1 : 1;
    rig.bounds.PlaceCentred(c.fromMax ? 149 : 9);
    rig.answer = [] { return app::kIdYes; };
    c.fromMax ? rig.engine.Button1Click() : rig.engine.Button2Click();
    rig.timers.Advance(5);
    c.fromMax ? rig.engine.Button4Click() : rig.engine.Button3Click();
    ASSERT_TRUE(Running(rig, back));
    const int before = rig.bounds.Height();
    rig.timers.Advance(2 * kInterval);
    EXPECT_EQ(rig.bounds.Height(), before + sign * 8) << "twice the pace while both run";

    int heightAtBackStop = 0;
    rig.timers.onChange = [&](Animation a, bool on) {
      if (a == back && !on) heightAtBackStop = rig.bounds.Height();
    };
    rig.RunUntilIdle();
    if (c.fromMax) {
      EXPECT_LE(heightAtBackStop, 41);
      EXPECT_GE(heightAtBackStop, 39);
    } else {
      EXPECT_GE(heightAtBackStop, 41);
      EXPECT_LE(heightAtBackStop, 43);
    }
    ExpectCentred(rig.bounds, c.fromMax ? 9 : 149);
    EXPECT_FALSE(rig.timers.AnyRunning());
  }
}

// Opposite runs cancel: the image trembles about one size with both flags set until single steps
// carry it to one animation's stop size; that one stops on its next tick and the other runs to its end.
TEST(StretchEngine, OppositeRunsTrembleUntilSingleStepsEndThem) {
  struct Case {
    const char* name;
    bool fromMax;  // back animation: shrink back from 149, else grow back from 9
    bool clickGrow;
    Animation stops;
    int stopHeight;
    int end;
  };
  const std::vector<Case> cases = {
      {"shrink back vs run to max, shrunk to 41", true, false, Animation::ShrinkBack, 41, 149},
      {"shrink back vs run to max, grown to 149", true, true, Animation::RunToMax, 149, 41},
      {"grow back vs run to min, grown to 41", false, true, Animation::GrowBack, 41, 9},
      {"grow back vs run to min, shrunk to 9", false, false, Animation::RunToMin, 9, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const Animation back = c.fromMax ? Animation::ShrinkBack : Animation::GrowBack;
    const Animation run = c.fromMax ? Animation::RunToMax : Animation::RunToMin;
    rig.bounds.PlaceCentred(c.fromMax ? 149 : 9);
    rig.answer = [] { return app::kIdYes; };
    c.fromMax ? rig.engine.Button1Click() : rig.engine.Button2Click();
    rig.timers.Advance(5 * kInterval + 5);
    c.fromMax ? rig.engine.Button3Click() : rig.engine.Button4Click();
    ASSERT_TRUE(Running(rig, back));
    ASSERT_TRUE(Running(rig, run));

    const int centre = rig.bounds.Height();
    for (int i = 0; i < 100; ++i) {
      rig.timers.Advance(kInterval);
      ASSERT_LE(std::abs(rig.bounds.Height() - centre), 2) << "trembles about one size";
    }
    EXPECT_TRUE(Running(rig, back));
    EXPECT_TRUE(Running(rig, run));

    rig.timers.AdvanceToJustBefore(c.stops);
    for (int i = 0; i < 80 && rig.bounds.Height() != c.stopHeight; ++i)
      c.clickGrow ? rig.engine.Button1Click() : rig.engine.Button2Click();
    ASSERT_EQ(rig.bounds.Height(), c.stopHeight);
    rig.timers.Advance(1);
    EXPECT_FALSE(Running(rig, c.stops)) << "stops on its next tick";
    rig.RunUntilIdle();
    ExpectCentred(rig.bounds, c.end);
    EXPECT_TRUE(rig.asked.size() == 1u) << "the single steps never reached a question";
  }
}

// Ticks keep acting while the question is open, and the answer acts without reading the size again.
TEST(StretchEngine, TicksDuringTheOpenQuestion) {
  struct Case {
    bool atMax;
    int code;
  };
  for (const Case& c : {Case{true, 6}, Case{true, 7}, Case{false, 6}, Case{false, 7}}) {
    SCOPED_TRACE(std::string(c.atMax ? "max" : "min") + " answered " + std::to_string(c.code));
    Rig rig;
    const Animation back = c.atMax ? Animation::ShrinkBack : Animation::GrowBack;
    rig.bounds.PlaceCentred(c.atMax ? 149 : 9);
    // The run away from the limit starts first, so the size leaves the limit while the box is open.
    c.atMax ? rig.engine.Button4Click() : rig.engine.Button3Click();
    int readsAtAnswer = -1;
    rig.answer = [&] {
      rig.timers.Advance(3 * kInterval + 5);
      readsAtAnswer = rig.bounds.reads;
      return c.code;
    };
    c.atMax ? rig.engine.Button1Click() : rig.engine.Button2Click();
    ASSERT_EQ(rig.asked.size(), 1u);
    ExpectCentred(rig.bounds, c.atMax ? 143 : 15);
    EXPECT_EQ(rig.bounds.reads, readsAtAnswer) << "the size was read after the answer";
    EXPECT_EQ(Running(rig, back), c.code == app::kIdYes);
  }
}

// A step is four writes, top, left, height, width, each right after reading the bound it writes and
// relative to that bound's own value.
TEST(StretchEngine, StepWritesInOrderFromEachBoundsCurrentValue) {
  struct Case {
    const char* name;
    void (app::StretchEngine::*handler)();
    int height;
    int direction;
  };
  const std::vector<Case> cases = {
      {"Button1Click", &app::StretchEngine::Button1Click, 25, 1},
      {"TimerMaxTimer", &app::StretchEngine::TimerMaxTimer, 25, 1},
      {"TimerExpandTimer", &app::StretchEngine::TimerExpandTimer, 25, 1},
      {"Button2Click", &app::StretchEngine::Button2Click, 61, -1},
      {"TimerMinTimer", &app::StretchEngine::TimerMinTimer, 61, -1},
      {"TimerShrinkTimer", &app::StretchEngine::TimerShrinkTimer, 61, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // Off centre and not square, so that a write computed from any other bound shows.
    rig.bounds.values = {20, 10, 30, c.height};
    rig.bounds.tracing = true;
    (rig.engine.*c.handler)();
    const int d = c.direction;
    std::vector<Access> writes;
    for (const Access& a : rig.bounds.trace)
      if (a.write) writes.push_back(a);
    EXPECT_EQ(writes, (std::vector<Access>{{true, Bound::Top, 10 - d},
                                           {true, Bound::Left, 20 - d},
                                           {true, Bound::Height, c.height + 2 * d},
                                           {true, Bound::Width, 30 + 2 * d}}));
    for (size_t i = 0; i < rig.bounds.trace.size(); ++i) {
      const Access& a = rig.bounds.trace[i];
      if (!a.write) continue;
      ASSERT_GT(i, 0u);
      const Access& before = rig.bounds.trace[i - 1];
      EXPECT_FALSE(before.write);
      EXPECT_EQ(before.bound, a.bound) << "write " << i << " does not follow a read of its own bound";
    }
  }
}

}  // namespace
}  // namespace engine_test
