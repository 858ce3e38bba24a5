// The loop that a host owns (a browser page's): Start, then Step at each deadline it returns, then
// Finish; Step never waits.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/Headless.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;
using namespace std::chrono_literals;

class TPlain : public TForm {
 public:
  using TForm::TForm;
};
// CreateForm fills this in for the fixture. The destructor clears it before app_ is destroyed, so
// the pointer does not carry over into another test.
TPlain* Plain = nullptr;

class HostLoop : public ::testing::Test {
 protected:
  HostLoop() {
    app_.App().CreateForm(Plain);
    Plain->SetClientWidth(60);
    Plain->SetClientHeight(40);
  }
  ~HostLoop() override { Plain = nullptr; }
  HeadlessBackend& Screen() { return app_.Backend(); }

  HeadlessApp app_;
};

TEST_F(HostLoop, StepDoesWhatIsDueAndReturnsTheNextDeadlineWithoutWaiting) {
  // Shows the main form without a call to Show; the first Step then paints it.
  app_.App().Start();
  EXPECT_TRUE(Plain->Visible());
  EXPECT_EQ(app_.App().Step(), std::nullopt) << "nothing to wait for";
  EXPECT_EQ(Screen().Get(Plain->Handle()).presents, 1) << "the first showing painted";

  int ticks = 0;
  auto* timer = new TTimer(Plain);  // the form owns it
  timer->SetInterval(10);
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetEnabled(true);
  const TimePoint start = Screen().Now();
  EXPECT_EQ(app_.App().Step(), start + 10ms);
  EXPECT_EQ(ticks, 0) << "a step before the deadline does nothing";
  Screen().Advance(10ms);
  EXPECT_EQ(app_.App().Step(), start + 20ms);
  EXPECT_EQ(ticks, 1);
  // The clock is now at start + 45 ms, past the deadlines at 20, 30 and 40. They give one tick
  // together, and the next deadline stays on the 10 ms grid at 50 instead of moving to 55.
  Screen().Advance(35ms);
  EXPECT_EQ(app_.App().Step(), start + 50ms) << "a late step ticks once and moves on";
  EXPECT_EQ(ticks, 2);

  // One Step handles both queued events. The timer still had a deadline at start + 50 ms, but
  // after termination Step returns none.
  Screen().KeyDown(Plain->Handle(), 'A');
  Screen().CloseRequest(Plain->Handle());
  EXPECT_EQ(app_.App().Step(), std::nullopt);
  EXPECT_TRUE(app_.App().Terminated()) << "closing the main form ends the program";
  EXPECT_TRUE(Screen().IdleWaits().empty()) << "no step ever waited";
  app_.App().Finish();
  EXPECT_TRUE(Screen().Windows().empty()) << "Finish takes the forms and their windows down";
}

// Uses no fixture, since HostLoop would create a main form.
TEST(HostLoopWithoutAMainForm, EndsAtStart) {
  HeadlessApp app;
  app.App().Start();
  EXPECT_TRUE(app.App().Terminated());
  EXPECT_EQ(app.App().Step(), std::nullopt);
}

}  // namespace
