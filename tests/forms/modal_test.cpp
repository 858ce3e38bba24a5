/*
 * Checks what a modal box does to the rest of the application while its nested loop runs, and what
 * it gives back once answered. Time is the headless backend's virtual clock, which RunFor moves
 * on. MessageBox returns only after an answer, so whatever has to happen while a box is open is
 * queued with After beforehand or comes from a timer. The ModalTest cases open their box from a
 * timer handler; the last test calls HandleException directly.
 */
#include <gtest/gtest.h>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/core/Exception.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;

// A shown main form with a button that must not react while a box is open, and a 10 ms ticker
// whose count shows whether timers still run.
class ModalTest : public ::testing::Test {
 protected:
  ModalTest() {
    app_.App().SetTitle("Modal");
    app_.App().CreateForm(main_);
    main_->SetClientWidth(200);
    main_->SetClientHeight(100);
    button_ = new TTestButton(main_);
    button_->SetParent(main_);
    button_->SetBounds(10, 10, 80, 25);
    button_->SetCaption("&Act");
    ticker_ = new TTimer(main_);
    ticker_->SetInterval(10);
    ticker_->OnTimer = [this](TObject*) { ++ticks_; };
    main_->Show();
  }

  // Enabled is set before Show, so the form never appears in the wrong state. The form shown last
  // becomes the active one, which is how the first test gets its dialog on top.
  TForm* MakeForm(bool visible, bool enabled) {
    TForm* form = nullptr;
    app_.App().CreateForm(form);
    form->SetClientWidth(60);
    form->SetClientHeight(40);
    form->SetEnabled(enabled);
    if (visible) form->Show();
    return form;
  }

  // Opens the box from a handler, as the program does: a one-shot timer's tick.
  void AskFromHandler(std::function<void()> ask) {
    auto* once = new TTimer(main_);
    once->SetInterval(5);
    once->OnTimer = [once, ask](TObject*) {
      // Switched off before asking: ask() runs a nested loop, in which a timer still enabled would
      // tick again after 5 ms and open a second box.
      once->SetEnabled(false);
      ask();
    };
  }

  // Reads the backend's window state, which is kept apart from the form's own Enabled flag; the
  // tests check that both change together.
  bool WindowEnabled(TForm* form) { return app_.Backend().Get(form->Handle()).enabled; }

  HeadlessApp app_;
  TForm* main_ = nullptr;
  TTestButton* button_ = nullptr;
  TTimer* ticker_ = nullptr;
  int ticks_ = 0;
};

TEST_F(ModalTest, DisablesExactlyTheVisibleEnabledFormsAndGivesThemAndTheActivationBack) {
  TForm* disabledBefore = MakeForm(true, false);
  TForm* hidden = MakeForm(false, true);
  TForm* dialog = MakeForm(true, true);
  ASSERT_EQ(app_.App().ActiveForm(), dialog);
  // The box opens at 5 ms and is answered 100 ms later, so the probe at 55 ms finds it open.
  BoxRecorder boxes(app_.Backend(), IDYES, 100ms);
  int result = -1;
  int ticksWhileOpen = -1;
  bool checked = false;
  AskFromHandler([&] {
    const int ticksBefore = ticks_;
    app_.Backend().After(50ms, [&] {
      ASSERT_EQ(boxes.open.size(), 1u);
      TForm* box = boxes.open[0];
      EXPECT_FALSE(main_->Enabled());
      EXPECT_FALSE(WindowEnabled(main_));
      EXPECT_FALSE(dialog->Enabled());
      EXPECT_FALSE(WindowEnabled(dialog));
      EXPECT_FALSE(disabledBefore->Enabled());
      EXPECT_TRUE(hidden->Enabled()) << "a hidden form is left alone";
      const HeadlessBackend::Window& window = app_.Backend().Get(box->Handle());
      EXPECT_EQ(window.desc.kind, WindowKind::ModalBox);
      EXPECT_EQ(window.desc.owner, dialog->Handle()) << "owned by the window that was active";
      EXPECT_TRUE(window.visible);
      EXPECT_EQ(app_.Backend().ActiveWindow(), box->Handle());
      checked = true;
    });
    result = app_.App().MessageBox("Go back?", "Stretch Error", MB_YESNO | MB_ICONQUESTION);
    ticksWhileOpen = ticks_ - ticksBefore;
  });
  RunFor(app_.Backend(), 200ms);
  // A failed ASSERT leaves only the lambda, and a lambda that never ran fails nothing by itself;
  // the flag catches both.
  EXPECT_TRUE(checked);
  EXPECT_EQ(result, IDYES);
  // The box is open from 5 to 105 ms, which spans the ticks at 10, 20 and so on up to 100: ten of
  // them.
  EXPECT_EQ(ticksWhileOpen, 10) << "the main form's timer ticks on inside the box's loop";
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Go back?");
  EXPECT_EQ(boxes.boxes[0].caption, "Stretch Error");
  EXPECT_EQ(boxes.boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(main_->Enabled());
  EXPECT_TRUE(WindowEnabled(main_));
  EXPECT_TRUE(dialog->Enabled());
  EXPECT_FALSE(disabledBefore->Enabled()) << "a form that was disabled before stays disabled";
  EXPECT_FALSE(WindowEnabled(disabledBefore));
  EXPECT_TRUE(hidden->Enabled());
  EXPECT_EQ(app_.App().ActiveForm(), dialog);
  EXPECT_EQ(app_.Backend().ActiveWindow(), dialog->Handle());
  EXPECT_TRUE(boxes.open.empty());
}

TEST_F(ModalTest, InputGoesToTheBoxAloneAndItsButtonsAnswer) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;
    int flags;
    int answer;
  };
  const Case cases[] = {
      {"Enter presses the default Yes", {vk::Return}, MB_YESNO | MB_ICONQUESTION, IDYES},
      {"Tab then Enter presses No", {vk::Tab, vk::Return}, MB_YESNO | MB_ICONQUESTION, IDNO},
      {"Space presses OK", {vk::Space}, MB_OK | MB_ICONERROR, IDOK},
  };
  // The cases share one fixture, so the click count is reset and each run must leave the main form
  // enabled and active for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    button_->clicks = 0;
    int result = -1;
    AskFromHandler([&] { result = app_.App().MessageBox("Question", "Caption", c.flags); });
    // Due at 30 ms, well after the box opened at 5 ms and before the 60 ms run ends, so the
    // references to this round's locals are still valid.
    app_.Backend().After(30ms, [&] {
      ClickControl(app_.Backend(), *button_);
      // Alt+A is the access key of the "&Act" button, so the click count below covers the keyboard
      // as well as the mouse.
      app_.Backend().KeyDown(main_->Handle(), 'A', ssAlt);
      const WindowHandle box = app_.Backend().ActiveWindow();
      // Stops here if no box is active, or the keys would go to the main form.
      ASSERT_NE(box, main_->Handle());
      for (std::uint16_t key : c.keys)
        app_.Backend().PressKey(box, key);
    });
    RunFor(app_.Backend(), 60ms);
    EXPECT_EQ(result, c.answer);
    EXPECT_EQ(button_->clicks, 0) << "the disabled main form takes no click";
    EXPECT_TRUE(main_->Enabled());
    EXPECT_EQ(app_.App().ActiveForm(), main_);
  }
}

TEST_F(ModalTest, AnErrorInsideTheBoxLoopGetsABoxOfItsOwnAndBothAreAnswered) {
  BoxRecorder boxes(app_.Backend(), IDNO, 30ms);
  auto* failing = new TTimer(main_);
  failing->SetInterval(10);
  // Off until the handler is about to open the first box, so that the error is raised inside that
  // box's loop and not before it.
  failing->SetEnabled(false);
  failing->OnTimer = [&](TObject*) {
    // Must come before the throw, which skips the rest of the handler; left on, the timer would
    // fail again every 10 ms and open more boxes.
    failing->SetEnabled(false);
    throw EOutOfResources("Not enough timers available");
  };
  int result = -1;
  AskFromHandler([&] {
    failing->SetEnabled(true);
    result = app_.App().MessageBox("Go back?", "Stretch Error", MB_YESNO);
  });
  RunFor(app_.Backend(), 200ms);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  // The error box ends the exception's text with a full stop and takes the application's title as
  // its caption.
  EXPECT_EQ(boxes.boxes[1].text, "Not enough timers available.");
  EXPECT_EQ(boxes.boxes[1].caption, "Modal");
  EXPECT_EQ(result, IDNO);
  EXPECT_TRUE(main_->Enabled());
  EXPECT_EQ(app_.App().ActiveForm(), main_);
  // 200 ms at 10 ms a tick, counting the one due exactly at the end, makes 20; a tick lost in
  // either loop would lower the count.
  EXPECT_EQ(ticks_, 20) << "ticks went on through both boxes";
}

// An error before any window shows (a damaged description at start-up) is the program's only window:
// owned by no one, so that it has a taskbar entry of its own, while a box over a shown window is owned.
TEST(ErrorBoxOwner, IsTheActiveWindowOrNoneWhileNoWindowShows) {
  for (const bool mainShown : {false, true}) {
    SCOPED_TRACE(mainShown ? "main form shown" : "main form created, hidden");
    HeadlessApp app;
    TForm* main = nullptr;
    app.App().CreateForm(main);
    main->SetClientWidth(60);
    main->SetClientHeight(40);
    if (mainShown) main->Show();
    // A copy, because the window is gone by the time HandleException returns. It stays empty if
    // the callback never saw a box.
    std::optional<WindowDesc> box;
    // Queued first, since HandleException runs the box's loop itself and comes back only after
    // Return has closed the box.
    app.Backend().After(0ms, [&] {
      TForm* shown = Application->ActiveForm();
      ASSERT_NE(shown, nullptr);
      ASSERT_NE(shown, main);
      box = app.Backend().Get(shown->Handle()).desc;
      app.Backend().PressKey(shown->Handle(), vk::Return);
    });
    app.App().HandleException(std::runtime_error("broken"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->kind, WindowKind::ModalBox);
    // Owner 0 means no owner: a main form that exists but is hidden does not count.
    EXPECT_EQ(box->owner, mainShown ? main->Handle() : 0);
  }
}

}  // namespace
