// Error boxes never nest: an error box that cannot paint itself reports its failure once on stderr,
// and errors raised while a box is open go to stderr too, instead of a box in the box's loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "support/Headless.h"
#include "toolkit/forms/Application.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/forms/MessageForm.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace std::chrono_literals;

// A message box whose painting fails; it answers itself on its first paint, so that the loop ends.
class FailingBox : public TForm {
 public:
  explicit FailingBox(int& paints) : TForm(nullptr), paints_(paints) {
    SetWidth(120);
    SetHeight(60);
  }
  void Paint(TCanvas&) override {
    ++paints_;
    SetModalResult(IDOK);
    throw std::runtime_error("the box cannot paint");
  }

 private:
  int& paints_;
};

TEST(FailingErrorBox, ItsOwnFailureOpensNoOtherBox) {
  test::HeadlessApp host;
  int boxesMade = 0;
  int paints = 0;
  Application->SetMessageFormFactory([&](const std::string& text, const std::string& caption, int flags) {
    ++boxesMade;
    // Past a few, boxes that paint, so that a fault ends the test instead of the stack.
    if (boxesMade > 3) return CreateMessageForm(text, caption, flags);
    return std::unique_ptr<TForm>(std::make_unique<FailingBox>(paints));
  });
  TForm main(nullptr);
  main.SetWidth(200);
  main.SetHeight(100);
  main.Show();
  testing::internal::CaptureStderr();
  Application->HandleException(std::runtime_error("the first fault"));
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(boxesMade, 1) << "no box for the box's own failure";
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(stderrText, "the box cannot paint\n");
  EXPECT_FALSE(Application->Terminated());
}

// The error box on screen, or nullptr.
TForm* OpenErrorBox() {
  for (TForm* f : Application->Forms())
    if (f->Visible() && f->Kind() == WindowKind::ModalBox) return f;
  return nullptr;
}

int OpenErrorBoxes() {
  return static_cast<int>(
      std::count_if(Application->Forms().begin(), Application->Forms().end(),
                    [](TForm* f) { return f->Visible() && f->Kind() == WindowKind::ModalBox; }));
}

TEST(ErrorBoxes, ATimerFailingEveryMillisecondShowsOneBoxAtATimeAndTheBoxStillAnswers) {
  test::HeadlessApp host;
  Application->SetTitle("Morvello");
  int boxesMade = 0;
  Application->SetMessageFormFactory([&](const std::string& text, const std::string& caption, int flags) {
    ++boxesMade;
    return CreateMessageForm(text, caption, flags);
  });
  TForm main(Application);
  main.SetClientWidth(200);
  main.SetClientHeight(100);
  main.Show();
  TTimer failing(&main);
  failing.SetInterval(1);
  int failures = 0;
  int mostOpen = 0;
  failing.OnTimer = [&](TObject*) {
    mostOpen = std::max(mostOpen, OpenErrorBoxes());
    throw std::runtime_error(std::string("tick ").append(std::to_string(++failures)).append(" failed"));
  };

  // Nobody answers the first box for a second; then Enter closes it, the next failure opens the next
  // box, and that one is answered too.
  int failuresWhileOpen = 0;
  bool firstAnswered = false;
  bool secondAnswered = false;
  host.Backend().After(1s, [&] {
    failuresWhileOpen = failures - 1;
    if (TForm* box = OpenErrorBox()) {
      host.Backend().PressKey(box->Handle(), vk::Return);
      firstAnswered = true;
    }
  });
  host.Backend().After(1s + 50ms, [&] {
    failing.SetEnabled(false);
    if (TForm* box = OpenErrorBox()) {
      host.Backend().PressKey(box->Handle(), vk::Return);
      secondAnswered = true;
    }
  });
  testing::internal::CaptureStderr();
  test::RunFor(host.Backend(), 1s + 100ms);
  const std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(firstAnswered && secondAnswered);
  EXPECT_EQ(boxesMade, 2) << "errors raised while a box is open open none of their own";
  EXPECT_EQ(mostOpen, 1);
  EXPECT_GT(failuresWhileOpen, 900) << "the timer kept ticking in the box's loop";
  EXPECT_EQ(printed.rfind("tick 2 failed\ntick 3 failed\n", 0), 0u) << printed.substr(0, 200);
  EXPECT_EQ(static_cast<int>(std::count(printed.begin(), printed.end(), '\n')), failures - 2)
      << "every failure but the two shown is on stderr";
  EXPECT_EQ(OpenErrorBox(), nullptr);
  EXPECT_TRUE(main.Enabled());
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace
