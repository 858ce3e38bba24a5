// An error box that cannot paint itself: its failure is reported once on stderr, and never answered
// with another error box that would fail the same way, box after box.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/Headless.h"
#include "toolkit/forms/Application.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/forms/MessageForm.h"

namespace {

using namespace tk;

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

}  // namespace
