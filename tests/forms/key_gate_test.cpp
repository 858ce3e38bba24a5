/*
 * Checks how the application holds keys back while a gate decides about them. A key-down goes to
 * the gate's Offer first; if the gate takes it, the key and the input behind it wait until the
 * callback is called, with true to keep the key from the program and false to let it through. The
 * recording gate stores the callbacks for the test to call, and a logging control shows what got
 * through and in which order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/forms/KeyGate.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;

// Takes every key it is offered and decides when the test says so.
class RecordingGate : public KeyGate {
 public:
  // Returning false declines the key, which then acts at once; returning true makes this gate
  // answerable for calling decide later.
  bool Offer(const BackendEvent& key, std::function<void(bool)> decide) override {
    if (!listening) return false;
    offered.push_back(std::string(key.type == BackendEvent::Type::KeyDown ? "down " : "up ") +
                      static_cast<char>(key.key));
    decisions.push_back(std::move(decide));
    return true;
  }
  void Decide(bool kept) {
    ASSERT_FALSE(decisions.empty());
    // The callback is taken off the list before it runs. Letting a key through can lead to another
    // Offer, even to a nested Decide from a modal loop, and by then the front has to be the next
    // undecided key.
    auto decide = std::move(decisions.front());
    decisions.erase(decisions.begin());
    decide(kept);
  }

  bool listening = true;
  std::vector<std::string> offered;
  std::vector<std::function<void(bool)>> decisions;
};

// Logs the keys and clicks that reach it.
class KeyLog : public TWinControl {
 public:
  explicit KeyLog(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }
  bool KeyDown(std::uint16_t key, TShiftState) override {
    // Logged before onKey runs, because onKey may start a modal loop and return much later.
    log.push_back(std::string("key ") + static_cast<char>(key));
    if (onKey) onKey(key);
    return true;
  }
  void MouseDown(TMouseButton, TShiftState, int, int) override { log.push_back("click"); }
  TKeyWants KeyWants() const override { return kwLetters | kwReturn | kwEscape; }
  void Paint(TCanvas& canvas) override { canvas.FillRect(ClientRect(), Color()); }

  std::vector<std::string> log;
  std::function<void(std::uint16_t)> onKey;
};

class KeyGateTest : public ::testing::Test {
 public:
  KeyGateTest() {
    form_.SetClientWidth(100);
    form_.SetClientHeight(60);
    log_->SetParent(&form_);
    log_->SetBounds(0, 0, 100, 60);
    form_.Show();
    app_.App().SetKeyGate(&gate_);
    app_.App().ProcessMessages();
  }
  // Detaches the gate while it still exists; gate_ is the last member and so the first to be
  // destroyed.
  ~KeyGateTest() override { app_.App().SetKeyGate(nullptr); }

  void Key(char key) {
    app_.Backend().KeyDown(form_.Handle(), static_cast<std::uint16_t>(key));
    app_.App().ProcessMessages();
  }

  HeadlessApp app_;
  TForm form_{&app_.App()};
  // Owned by form_, which must therefore be declared before it.
  KeyLog* log_ = new KeyLog(&form_);
  RecordingGate gate_;
};

using Log = std::vector<std::string>;

TEST_F(KeyGateTest, WithNobodyListeningAKeyActsAtOnce) {
  gate_.listening = false;
  Key('A');
  EXPECT_EQ(log_->log, (Log{"key A"}));
}

// A is held, and B, the click and C queue up behind it. Letting A through brings B to the gate;
// keeping B frees the click, which is not offered, and then C is offered.
TEST_F(KeyGateTest, AKeyWaitsForTheListenerAndTheInputBehindItKeepsItsOrder) {
  TTimer ticker(&form_);
  ticker.SetInterval(10);
  int ticks = 0;
  ticker.OnTimer = [&](TObject*) { ++ticks; };
  app_.Backend().KeyDown(form_.Handle(), 'A');
  app_.Backend().KeyDown(form_.Handle(), 'B');
  app_.Backend().Click(form_.Handle(), 5, 5);
  app_.Backend().KeyDown(form_.Handle(), 'C');
  RunFor(app_.Backend(), 50ms);
  EXPECT_TRUE(log_->log.empty()) << "nothing acts before the listener has said";
  EXPECT_EQ(gate_.offered, (Log{"down A"})) << "one key at a time";
  EXPECT_GE(ticks, 4) << "the loop goes on meanwhile";

  gate_.Decide(false);
  app_.App().ProcessMessages();
  EXPECT_EQ(log_->log, (Log{"key A"}));
  EXPECT_EQ(gate_.offered, (Log{"down A", "down B"}));

  gate_.Decide(true);
  app_.App().ProcessMessages();
  EXPECT_EQ(log_->log, (Log{"key A", "click"})) << "the kept key never reaches the program";
  EXPECT_EQ(gate_.offered, (Log{"down A", "down B", "down C"}));
  gate_.Decide(false);
  app_.App().ProcessMessages();
  EXPECT_EQ(log_->log, (Log{"key A", "click", "key C"}));
}

TEST_F(KeyGateTest, AModalLoopOffersItsKeysAndEndsByOne) {
  TForm box(&app_.App());
  box.SetClientWidth(50);
  box.SetClientHeight(30);
  auto* answer = new KeyLog(&box);
  answer->SetParent(&box);
  answer->SetBounds(0, 0, 50, 30);
  answer->onKey = [&](std::uint16_t) { box.SetModalResult(1); };
  // Stays -1 if RunModal never returns within the run.
  int result = -1;
  log_->onKey = [&](std::uint16_t) {
    // While the box is up, the user answers it and the listener lets that key through.
    app_.Backend().After(10ms, [&] { app_.Backend().KeyDown(box.Handle(), 'Y'); });
    app_.Backend().After(20ms, [&] { gate_.Decide(false); });
    result = app_.App().RunModal(box);
  };
  Key('Q');
  gate_.Decide(false);
  RunFor(app_.Backend(), 50ms);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(gate_.offered, (Log{"down Q", "down Y"}));
  EXPECT_EQ(answer->log, (Log{"key Y"}));
  EXPECT_FALSE(box.Visible());
}

TEST_F(KeyGateTest, AKeyHeldWhenTheGateGoesIsLetThrough) {
  Key('A');
  EXPECT_TRUE(log_->log.empty());
  // Removing the gate releases A without a decision; the callback still stored in gate_ is not
  // called.
  app_.App().SetKeyGate(nullptr);
  app_.App().ProcessMessages();
  EXPECT_EQ(log_->log, (Log{"key A"}));
  Key('B');
  EXPECT_EQ(log_->log, (Log{"key A", "key B"}));
}

}  // namespace
