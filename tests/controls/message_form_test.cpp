/*
 * Checks the message boxes that CreateMessageForm builds, in two ways. The table-driven tests run
 * a box modally through Application->MessageBox: the input is scheduled on the headless backend
 * beforehand, because the call returns only once the box is answered, and a form factory notes the
 * box so that the scheduled steps can find its window. The other tests build a box without running
 * it modally and measure its controls and pixels. They reach the controls by index: the icon if
 * there is one, then the text label, then the buttons.
 */
#include "toolkit/forms/MessageForm.h"

#include <gtest/gtest.h>

#include "ControlsRig.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/graphics/Glyphs.h"

namespace tk::test {
namespace {

constexpr const char* kQuestion =
    "Maximum stretch value reached. Do you want to reset the bitmap to its original stretch value?";

// Either a key press or a close request: with closeRequest set, key and shift are not read.
struct Step {
  std::uint16_t key = 0;
  TShiftState shift = 0;
  bool closeRequest = false;
};

const Step kClose{0, 0, true};

struct BoxCase {
  const char* what;
  int flags;
  std::vector<Step> steps;
  int result;  // given by the last step, and by no step before it
  // GoogleTest finds this by argument-dependent lookup and names the case by its description in
  // its output.
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }
};

class MessageBoxKeys : public FormRig, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxKeys, AnswerWithTheExpectedButton) {
  const BoxCase& c = GetParam();
  TForm* box = nullptr;
  // Only a raw pointer is kept here; ownership goes back to the caller, so `box` is good only
  // while MessageBox runs.
  Application->SetMessageFormFactory([&](const std::string& text, const std::string& caption, int flags) {
    auto made = CreateMessageForm(text, caption, flags);
    box = made.get();
    return made;
  });
  std::size_t stepsRun = 0;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    // `i` is captured by value because the loop is over when the action runs. Three steps fall due
    // at 10, 20 and 30 ms.
    host.Backend().After(std::chrono::milliseconds(10 * (i + 1)), [&, i] {
      if (!box) return;
      ++stepsRun;
      const Step& s = c.steps[i];
      if (s.closeRequest) {
        host.Backend().CloseRequest(box->Handle());
      } else {
        host.Backend().PressKey(box->Handle(), s.key, s.shift);
      }
    });
  }
  const int result = Application->MessageBox(kQuestion, "Stretch Error", c.flags);
  // Any step still pending now finds a null pointer and returns without touching the box.
  box = nullptr;
  EXPECT_EQ(result, c.result);
  // Catches a right answer given too soon: if the first of Tab, Tab, Enter already answered Yes,
  // the result would match but only one of three steps would have run.
  EXPECT_EQ(stepsRun, c.steps.size()) << "answered before its last step";
  EXPECT_TRUE(form->Enabled()) << "the form is given back";
  EXPECT_TRUE(form->log.empty()) << "no key reached the form behind the box";
}

// In the Escape row, Tab and Enter follow the three inputs that must be ignored. IDNO after all
// five steps shows that the box stayed open with the focus still on Yes.
const BoxCase kBoxCases[] = {
    {"Enter answers Yes, the default", MB_YESNO | MB_ICONQUESTION, {{vk::Return}}, IDYES},
    {"Space answers the focused Yes", MB_YESNO | MB_ICONQUESTION, {{vk::Space}}, IDYES},
    {"Tab moves to No, and Enter answers it", MB_YESNO | MB_ICONQUESTION, {{vk::Tab}, {vk::Return}}, IDNO},
    {"Tab twice comes back to Yes", MB_YESNO | MB_ICONQUESTION, {{vk::Tab}, {vk::Tab}, {vk::Return}}, IDYES},
    {"Shift+Tab moves to No too", MB_YESNO | MB_ICONQUESTION, {{vk::Tab, ssShift}, {vk::Space}}, IDNO},
    {"N is No's access key", MB_YESNO | MB_ICONQUESTION, {{'N'}}, IDNO},
    {"Alt+Y is Yes's", MB_YESNO | MB_ICONQUESTION, {{vk::Tab}, {'Y', ssAlt}}, IDYES},
    {"Escape and the close box do nothing",
     MB_YESNO | MB_ICONQUESTION,
     {{vk::Escape}, kClose, {'M', ssAlt}, {vk::Tab}, {vk::Return}},
     IDNO},
    {"OK: Enter", MB_OK | MB_ICONERROR, {{vk::Return}}, IDOK},
    {"OK: Space", MB_OK | MB_ICONERROR, {{vk::Space}}, IDOK},
    {"OK: Escape", MB_OK | MB_ICONERROR, {{vk::Escape}}, IDOK},
    {"OK: the close box", MB_OK, {kClose}, IDOK},
    {"OK: Tab keeps the focus on OK", MB_OK, {{vk::Tab}, {vk::Return}}, IDOK},
};

INSTANTIATE_TEST_SUITE_P(Table, MessageBoxKeys, ::testing::ValuesIn(kBoxCases));

TEST(MessageForm, QuestionBoxLayout) {
  HeadlessApp host;
  auto box = CreateMessageForm(kQuestion, "Stretch Error", MB_YESNO | MB_ICONQUESTION);
  box->Show();
  Application->ProcessMessages();
  const HeadlessBackend::Window& window = host.Backend().Get(box->Handle());
  EXPECT_EQ(window.desc.title, "Stretch Error");
  EXPECT_FALSE(window.desc.closeBox) << "the close box is disabled";
  EXPECT_FALSE(window.desc.minimizeBox);

  // Centred on the screen, frame included.
  const int outerWidth = box->Width() + window.frame.left + window.frame.right;
  // Width() and Height() leave out the frame, so it is added before the rest of the 1024 x 768
  // screen is halved: an outer width of 400 puts the left edge at 312.
  const int outerHeight = box->Height() + window.frame.top + window.frame.bottom;
  EXPECT_EQ(window.position, (TPoint{(1024 - outerWidth) / 2, (768 - outerHeight) / 2}));

  // The icon, 32 x 32 at the top left, exactly the question glyph where it is opaque.
  const ImageData& icon = glyphs::Question();
  // Transparent pixels are skipped because the box's own background shows there. ASSERT stops at
  // the first wrong pixel instead of reporting up to 1024 of them.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (icon.TransparentAt(x, y)) continue;
      ASSERT_EQ(window.pixels.Pixel(12 + x, 12 + y), icon.ColorAt(x, y)) << x << "," << y;
    }
  }

  // The text wraps, and the box is sized to it.
  const auto* label = dynamic_cast<const TLabel*>(box->Controls()[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_GT(label->Height(), 13) << "a long text wraps";
  EXPECT_LE(label->Width(), 320);
  // The box ends 12 pixels after the label, so here the text sets the width, not the row of
  // buttons.
  EXPECT_EQ(box->Width(), label->Left() + label->Width() + 12);

  const auto* yes = dynamic_cast<const TButton*>(box->Controls()[2]);
  const auto* no = dynamic_cast<const TButton*>(box->Controls()[3]);
  ASSERT_TRUE(yes && no);
  EXPECT_EQ(yes->Caption(), "&Yes");
  EXPECT_EQ(no->Caption(), "&No");
  EXPECT_TRUE(yes->Focused());
  EXPECT_TRUE(yes->Default());
  EXPECT_EQ(yes->Top() + yes->Height() + 12, box->Height());
  // The gap left of Yes must equal the gap right of No. With 75 wide buttons at 50 and 135 in a
  // box of 260, both gaps are 50, and 50 + 135 + 75 = 260.
  EXPECT_EQ(yes->Left() + no->Left() + no->Width(), box->Width()) << "the buttons are centred";
  EXPECT_EQ(window.pixels.Pixel(yes->Left(), yes->Top() + 5), 0x000000u) << "Yes wears the default ring";
  EXPECT_EQ(window.pixels.Pixel(no->Left(), no->Top() + 5), 0xFFFFFFu);
}

TEST(MessageForm, ShortErrorTextStaysOnOneLineBesideItsIcon) {
  HeadlessApp host;
  auto box = CreateMessageForm("Not enough timers available.", "Morvello", MB_OK | MB_ICONERROR);
  box->Show();
  Application->ProcessMessages();
  const HeadlessBackend::Window& window = host.Backend().Get(box->Handle());
  EXPECT_TRUE(window.desc.closeBox);
  const auto* label = dynamic_cast<const TLabel*>(box->Controls()[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Height(), 13);
  // 12 + 19 / 2 is 21, as the integer division drops the half pixel.
  EXPECT_EQ(label->Top(), 12 + (32 - 13) / 2) << "a single line sits level with the icon's middle";
  EXPECT_EQ(window.pixels.Pixel(12 + 15, 12 + 8), glyphs::Error().ColorAt(15, 8));
  ASSERT_EQ(box->Controls().size(), 3u);
  const auto* ok = dynamic_cast<const TButton*>(box->Controls()[2]);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Caption(), "OK");
}

TEST(MessageForm, WithoutIconTheTextStartsAtTheMargin) {
  HeadlessApp host;
  auto box = CreateMessageForm("Plain", "Box", MB_OK);
  // No empty icon control is left in, so the label moves up to index 0.
  ASSERT_EQ(box->Controls().size(), 2u);
  EXPECT_EQ(box->Controls()[0]->Left(), 12);
  // The text is short, so the button's 75 pixels and a margin of 12 on each side set the least
  // width, 99.
  EXPECT_GE(box->Width(), 75 + 24) << "wide enough for its button";
}

}  // namespace
}  // namespace tk::test
