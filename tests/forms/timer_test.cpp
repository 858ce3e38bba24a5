/*
 * Checks when timers tick, to the millisecond, on the headless backend's virtual clock. A TTimer
 * that is switched on takes a slot in the application's TimerService, the loop run by RunFor
 * delivers the ticks that are due, and the handlers log the time. A run includes its last instant,
 * so a tick due exactly at its end is counted. Work inside a handler takes no time unless the
 * handler calls Advance, which is how the tests stall the loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/core/Exception.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

class TimerTest : public ::testing::Test {
 protected:
  // app_ is declared before form_, so the application exists before the form is made and outlives
  // it.
  TimerTest() : form_(&app_.App()) {}

  // A 10 ms timer, switched off, that logs the virtual time of each tick in milliseconds.
  TTimer& LoggingTimer(std::vector<long>& log, int interval = 10) {
    // The form owns the timer. The log is held by reference, so it must live as long as the timer
    // can tick.
    auto* timer = new TTimer(&form_);
    // Off before the interval is set, so the first interval starts when the test switches the
    // timer on.
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->OnTimer = [this, &log](TObject*) { log.push_back(Ms()); };
    return *timer;
  }
  long Ms() { return static_cast<long>(duration_cast<milliseconds>(app_.Backend().Now()).count()); }

  HeadlessApp app_;
  TForm form_;
};

TEST_F(TimerTest, FirstTickComesOneIntervalAfterTheStartThenPeriodically) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks);
  RunFor(app_.Backend(), 3ms);
  timer.SetEnabled(true);
  RunFor(app_.Backend(), 40ms);
  // Started at 3 ms, the first tick is due at 13, and the run ends at 43 with the fourth.
  EXPECT_EQ(ticks, (std::vector<long>{13, 23, 33, 43}));
}

TEST_F(TimerTest, EnablingAnEnabledTimerDoesNotRestartItsInterval) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks);
  timer.SetEnabled(true);
  app_.Backend().After(6ms, [&] { timer.SetEnabled(true); });
  RunFor(app_.Backend(), 25ms);
  // A restart at 6 ms would have moved the first tick to 16.
  EXPECT_EQ(ticks, (std::vector<long>{10, 20}));
}

TEST_F(TimerTest, SwitchingOffAndOnStartsAFreshInterval) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks);
  timer.SetEnabled(true);
  app_.Backend().After(15ms, [&] {
    timer.SetEnabled(false);
    timer.SetEnabled(true);
  });
  RunFor(app_.Backend(), 40ms);
  // The tick due at 20 is cancelled at 15, and the new interval counts from there: 25, then 35.
  EXPECT_EQ(ticks, (std::vector<long>{10, 25, 35}));
}

TEST_F(TimerTest, AStalledLoopGetsOneTickNotACatchUpBurst) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks);
  timer.OnTimer = [&](TObject*) {
    ticks.push_back(Ms());
    // The first handler takes 57 ms: five deadlines pass meanwhile.
    if (ticks.size() == 1) app_.Backend().Advance(57ms);
  };
  timer.SetEnabled(true);
  RunFor(app_.Backend(), 100ms);
  // One late tick at once, then the next whole-interval deadline (70): no deadline moves.
  EXPECT_EQ(ticks, (std::vector<long>{10, 67, 70, 80, 90, 100}));
}

TEST_F(TimerTest, TicksOfTwoTimersComeInDeadlineOrderEachAtMostOncePending) {
  std::vector<long> fast;
  std::vector<long> slow;
  std::vector<char> order;
  TTimer& a = LoggingTimer(fast, 10);
  TTimer& b = LoggingTimer(slow, 25);
  a.OnTimer = [&](TObject*) { order.push_back('a'); };
  b.OnTimer = [&](TObject*) {
    order.push_back('b');
    // The third entry is b's first tick, so the loop stalls once only, from 25 to 65 ms.
    if (order.size() == 3) app_.Backend().Advance(40ms);
  };
  a.SetEnabled(true);
  b.SetEnabled(true);
  RunFor(app_.Backend(), 70ms);
  // a at 10, 20; b at 25 stalls to 65: a's missed deadlines give it one tick, then b's missed 50
  // gives it one, then a goes on at 70.
  EXPECT_EQ(std::string(order.begin(), order.end()), "aababa");
}

TEST_F(TimerTest, ChangingTheIntervalRestartsARunningTimer) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks);
  timer.SetEnabled(true);
  app_.Backend().After(15ms, [&] { timer.SetInterval(30); });
  app_.Backend().After(20ms, [&] { timer.SetInterval(30); });
  RunFor(app_.Backend(), 80ms);
  // The change at 15 ms gives 45 and 75. Setting the same 30 again at 20 ms must not restart the
  // interval, or the second tick would come at 50.
  EXPECT_EQ(ticks, (std::vector<long>{10, 45, 75}));
}

TEST_F(TimerTest, APendingTickOfASwitchedOffOrDestroyedTimerIsDropped) {
  std::vector<long> killerTicks;
  std::vector<long> ticks;
  TTimer& killer = LoggingTimer(killerTicks);
  TTimer& stopped = LoggingTimer(ticks);
  auto* destroyed = &LoggingTimer(ticks);
  // Switched on first, so that its tick is delivered first of the three due at the same time.
  killer.SetEnabled(true);
  stopped.SetEnabled(true);
  destroyed->SetEnabled(true);
  // All three ticks are pending at 10 ms; the first handler stops the other two before theirs run.
  killer.OnTimer = [&](TObject*) {
    killerTicks.push_back(Ms());
    killer.SetEnabled(false);
    stopped.SetEnabled(false);
    // The pointer is dead from here on; the tests below look only at the log and the slot count.
    delete destroyed;
  };
  RunFor(app_.Backend(), 50ms);
  EXPECT_EQ(killerTicks, (std::vector<long>{10}));
  EXPECT_TRUE(ticks.empty());
  // Switching a timer off and destroying it both give its slot back.
  EXPECT_EQ(app_.App().Timers().InUse(), 0);
}

TEST_F(TimerTest, NoFreeSlotRaisesTheErrorAndLeavesTheFlagSet) {
  app_.App().Timers().SetCapacity(2);
  std::vector<long> ticks;
  TTimer& first = LoggingTimer(ticks);
  TTimer& second = LoggingTimer(ticks);
  TTimer& third = LoggingTimer(ticks);
  first.SetEnabled(true);
  second.SetEnabled(true);
  // Written out instead of EXPECT_THROW because the message is checked too.
  try {
    third.SetEnabled(true);
    FAIL() << "expected EOutOfResources";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Not enough timers available");
  }
  EXPECT_TRUE(third.Enabled()) << "the flag is set before the timer is asked for";
  EXPECT_NO_THROW(third.SetEnabled(true)) << "the same value changes nothing";
  std::vector<long> thirdTicks;
  third.OnTimer = [&](TObject*) { thirdTicks.push_back(Ms()); };
  RunFor(app_.Backend(), 30ms);
  // The timer says it is enabled but holds no slot, so it never ticks.
  EXPECT_TRUE(thirdTicks.empty());

  // Once a slot is free, switching the timer off and on again works.
  first.SetEnabled(false);
  // Needed although the timer never ran: its flag is still true, and setting true again would not
  // ask for a slot.
  third.SetEnabled(false);
  third.SetEnabled(true);
  RunFor(app_.Backend(), 10ms);
  // The clock stands at 30 ms when the timer gets its slot, so the tick comes at 40.
  EXPECT_EQ(thirdTicks, (std::vector<long>{40}));
}

TEST_F(TimerTest, TheCapacityErrorFromAHandlerReachesTheErrorBox) {
  app_.App().SetTitle("Morvello");
  BoxRecorder boxes(app_.Backend(), IDOK, 10ms);
  form_.SetClientWidth(40);
  form_.SetClientHeight(40);
  form_.Show();
  std::vector<long> ticks;
  TTimer& animation = LoggingTimer(ticks);
  // With no slots at all, the first attempt to switch a timer on fails.
  app_.App().Timers().SetCapacity(0);
  auto* button = new TTestButton(&form_);
  button->SetParent(&form_);
  button->SetBounds(0, 0, 20, 20);
  // The exception leaves the click handler and reaches the application's loop, which shows it in a
  // box; the recorder answers that with OK.
  button->OnClick = [&](TObject*) { animation.SetEnabled(true); };
  ClickControl(app_.Backend(), *button);
  RunFor(app_.Backend(), 50ms);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Not enough timers available.");
  EXPECT_EQ(boxes.boxes[0].caption, "Morvello");
  EXPECT_EQ(boxes.boxes[0].flags, MB_OK | MB_ICONERROR);
  EXPECT_TRUE(animation.Enabled());
  EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, TheIdleLoopSleepsUntilTheNextDeadline) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks, 50);
  timer.SetEnabled(true);
  RunFor(app_.Backend(), 200ms);
  ASSERT_EQ(ticks.size(), 4u);
  // Each idle wait is for the next deadline, never a poll with none or with the current time.
  std::vector<long> waits;
  // A wait without a deadline is logged as -1, which no real deadline can equal.
  for (const auto& deadline : app_.Backend().IdleWaits())
    waits.push_back(deadline ? static_cast<long>(duration_cast<milliseconds>(*deadline).count()) : -1);
  EXPECT_EQ(waits, (std::vector<long>{50, 100, 150, 200}));
}

TEST(TimerService, AnIntervalThatIsNotPositiveIsRefusedAndTakesNoSlot) {
  TimerService service;
  for (const std::chrono::nanoseconds interval : {0ns, -1ns, -1'000'000ns}) {
    SCOPED_TRACE(interval.count());
    EXPECT_THROW(service.Start(nullptr, interval, TimePoint{5ms}), Exception);
    EXPECT_EQ(service.InUse(), 0);
    // A full second is far past any deadline a refused timer could have left, so a slot taken by
    // mistake would show here.
    service.Post(TimePoint{1s});
    EXPECT_EQ(service.NextDeadline(), std::nullopt);
  }
}

TEST_F(TimerTest, AnIntervalOfZeroOrLessStopsTheTimerWithoutAnError) {
  std::vector<long> ticks;
  TTimer& timer = LoggingTimer(ticks);
  timer.SetEnabled(true);
  // The first change comes before the tick due at 10 ms, so nothing is ever logged. Each round
  // runs 30 ms, leaving the clock at 60.
  for (int interval : {0, -5}) {
    timer.SetInterval(interval);
    RunFor(app_.Backend(), 30ms);
  }
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(app_.App().Timers().InUse(), 0);
  // The timer was never switched off, only left without a usable interval, so a positive one is
  // enough to start it: 60 + 10 = 70.
  timer.SetInterval(10);
  RunFor(app_.Backend(), 10ms);
  EXPECT_EQ(ticks, (std::vector<long>{70}));
}

}  // namespace
