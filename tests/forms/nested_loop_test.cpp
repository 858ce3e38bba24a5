// While a loop of the window system's own holds the thread (a window dragged by its caption), the
// backend calls the application's due work: timers tick and windows paint on time, and input waits
// for the application's own loop.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;
using namespace std::chrono_literals;

class NestedLoopBackend : public HeadlessBackend {
 public:
  void SetNestedLoopWork(NestedLoopWork work) override { work_ = std::move(work); }

  // The system's loop from now until `end`: the work at once, then at every deadline it returns.
  void HoldThread(TimePoint end) {
    std::optional<TimePoint> next = work_();
    while (next && *next <= end) {
      Advance(*next - Now());
      next = work_();
    }
    Advance(end - Now());
  }

  NestedLoopWork work_;
};

class NestedLoopTest : public ::testing::Test {
 protected:
  NestedLoopTest() {
    auto backend = std::make_unique<NestedLoopBackend>();
    screen_ = backend.get();
    app_ = std::make_unique<TApplication>(std::move(backend));
    form_ = new TForm(app_.get());
    form_->SetClientWidth(40);
    form_->SetClientHeight(30);
    shape_ = new TTestShape(form_);
    shape_->SetParent(form_);
    shape_->SetBounds(0, 0, 4, 4);
    timer_ = new TTimer(form_);
    timer_->SetEnabled(false);
    timer_->SetInterval(10);
    // Each tick moves the shape a pixel, as the stretch animation does.
    timer_->OnTimer = [this](TObject*) {
      ticks_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(screen_->Now()).count());
      shape_->SetLeft(shape_->Left() + 1);
    };
    form_->Show();
    app_->ProcessMessages();
  }

  NestedLoopBackend* screen_;
  std::unique_ptr<TApplication> app_;
  TForm* form_;
  TTestShape* shape_;
  TTimer* timer_;
  std::vector<long long> ticks_;
};

TEST_F(NestedLoopTest, TicksAndPaintsGoOnWhileTheSystemHoldsTheThreadAndInputWaits) {
  ASSERT_TRUE(screen_->work_) << "the application hands its work to the backend";
  timer_->SetEnabled(true);
  const int presentsBefore = screen_->Get(form_->Handle()).presents;
  int presentsDuring = 0;
  std::size_t inputLeft = 0;
  screen_->At(2ms, [&] {
    screen_->Click(form_->Handle(), 30, 20);
    screen_->HoldThread(55ms);
    presentsDuring = screen_->Get(form_->Handle()).presents - presentsBefore;
    inputLeft = screen_->PendingEvents();
  });
  RunFor(*screen_, 56ms);
  EXPECT_EQ(ticks_, (std::vector<long long>{10, 20, 30, 40, 50})) << "every tick on time, none caught up";
  EXPECT_EQ(presentsDuring, 5) << "each step shown as it happens";
  EXPECT_EQ(inputLeft, 2u) << "the click (down and up) is left for the application's own loop";
  EXPECT_EQ(shape_->Left(), 5);
}

TEST_F(NestedLoopTest, WithNoTimerRunningTheWorkAsksForNoWakeUp) {
  EXPECT_EQ(screen_->work_(), std::nullopt);
  timer_->SetEnabled(true);
  const auto next = screen_->work_();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, screen_->Now() + 10ms);
}

TEST_F(NestedLoopTest, AfterTheApplicationTerminatesTheWorkRunsNoMoreTicks) {
  timer_->SetEnabled(true);
  app_->Terminate();
  screen_->Advance(30ms);
  screen_->work_();
  EXPECT_TRUE(ticks_.empty());
}

}  // namespace
