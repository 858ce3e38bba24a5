/*
 * Runs the program on a headless screen under two kinds of fault: no timer left to hand out, and
 * an embedded resource replaced by damaged bytes. Message boxes run their own loop, so a
 * BoxAnswerer polls beside the program, notes what a box shows and presses Enter, and the tests
 * read its notes afterwards. The timer tests use a fixture with the main window already open. The
 * resource test instead goes through the whole start-up for each damage case, since there the
 * failure comes while the forms are being created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/HeadlessProgram.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/core/Resources.h"
#include "toolkit/forms/MessageBoxFlags.h"

namespace reliability {

using app::test::HeadlessProgram;
namespace {

using namespace std::chrono_literals;
using tk::Application;

// A message box as the user saw it.
struct SeenBox {
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;
  // Both flags start true and are cleared by the first window that contradicts them, so they also
  // hold when there is no other window.
  bool othersDisabled = true;
  bool othersHidden = true;
};

// Answers every message box that opens with Enter (its default button), a moment after it shows,
// and notes what it showed and the state of the other windows meanwhile.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(tk::HeadlessBackend& screen) : screen_(screen) { Schedule(); }
  // A callback still queued in the backend can outlive this object. It holds its own share of the
  // flag and returns before touching the members.
  ~BoxAnswerer() { *alive_ = false; }

  std::vector<SeenBox> seen;

 private:
  // Each callback queues the next one, so the polling goes on inside a box's modal loop too. A box
  // is answered only once it is active.
  void Schedule() {
    screen_.After(1ms, [this, alive = alive_] {
      if (!*alive) return;
      if (tk::TForm* box = HeadlessProgram::OpenBoxForm(); box && box->Active()) Answer(*box);
      Schedule();
    });
  }

  // Sorts the box's controls by their dynamic type: a label gives the text, the last one winning
  // if there are several, and buttons are listed in the order of Controls().
  void Answer(tk::TForm& box) {
    SeenBox s;
    s.caption = box.Caption();
    for (tk::TControl* c : box.Controls()) {
      if (auto* label = dynamic_cast<tk::TLabel*>(c)) s.text = label->Caption();
      if (auto* button = dynamic_cast<tk::TButton*>(c)) s.buttons.push_back(button->Caption());
    }
    for (tk::TForm* form : Application->Forms()) {
      if (form == &box || !form->Visible()) continue;
      if (form->Enabled()) s.othersDisabled = false;
    }
    // Asks the backend rather than the forms, and counts a window that has presented something
    // even if it is hidden by now. Hence a brief flash before the box is noticed as well.
    for (tk::WindowHandle handle : screen_.Windows()) {
      const auto& window = screen_.Get(handle);
      if (window.desc.kind != tk::WindowKind::ModalBox && (window.visible || window.presents > 0))
        s.othersHidden = false;
    }
    // Noted before the key is sent, as Enter ends the box.
    seen.push_back(s);
    screen_.PressKey(box.Handle(), tk::vk::Return);
  }

  tk::HeadlessBackend& screen_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class RunningProgram : public ::testing::Test {
 protected:
  RunningProgram() {
    Form1->Show();
    Application->ProcessMessages();
  }
  // Processes the key before returning, along with any box it opens and BoxAnswerer's reply, so a
  // test can look at boxes_.seen right after the call.
  void Key(std::uint16_t key, tk::TShiftState shift = tk::ssAlt) {
    program_.Screen().PressKey(program_.Screen().ActiveWindow(), key, shift);
    Application->ProcessMessages();
  }
  void Run(std::chrono::nanoseconds span) { tk::test::RunFor(program_.Screen(), span); }
  static tk::TRect Bounds() { return Form1->Bitmap->BoundsRect(); }
  // The order is shrink, expand, min, max: {false, false, false, true} means that only TimerMax is
  // enabled.
  static std::vector<bool> Flags() {
    return {Form1->TimerShrink->Enabled(), Form1->TimerExpand->Enabled(), Form1->TimerMin->Enabled(),
            Form1->TimerMax->Enabled()};
  }

  // Must stay declared before boxes_, whose initializer takes the screen from it.
  HeadlessProgram program_;
  BoxAnswerer boxes_{program_.Screen()};
};

using TimersExhausted = RunningProgram;

const SeenBox kTimerError{"Morvello", "Not enough timers available.", {"OK"}};

// The size assertion returns from this helper only, which keeps the indexing below in range; the
// calling test goes on.
void ExpectTimerError(const std::vector<SeenBox>& seen, std::size_t at) {
  ASSERT_GT(seen.size(), at);
  EXPECT_EQ(seen[at].caption, kTimerError.caption);
  EXPECT_EQ(seen[at].text, kTimerError.text);
  EXPECT_EQ(seen[at].buttons, kTimerError.buttons);
  EXPECT_TRUE(seen[at].othersDisabled) << "the error box disables the program's windows";
}

TEST_F(TimersExhausted, ARunToButtonShowsTheErrorAndLeavesItsFlagSetAndTheRestAsItWas) {
  // With the capacity equal to the number in use, the next timer asked for is refused while those
  // already running keep their places.
  Application->Timers().SetCapacity(Application->Timers().InUse());
  Key('X');
  ASSERT_EQ(boxes_.seen.size(), 1u);
  ExpectTimerError(boxes_.seen, 0);
  EXPECT_EQ(Bounds(), tk::TRect::FromSize(56, 56, 41, 41));
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false, true})) << "the flag stays set";
  EXPECT_TRUE(Form1->Enabled());

  // The loop goes on: the animation never ticks, a second press does nothing, the opposite run-to
  // button is refused, and the single steps still work.
  Run(2s);
  Key('X');
  Key('N');
  Run(1s);
  EXPECT_EQ(boxes_.seen.size(), 1u) << "no second error box";
  EXPECT_EQ(Bounds(), tk::TRect::FromSize(56, 56, 41, 41));
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false, true}));
  // A single step needs no timer: the image grows by 2 pixels and its corner moves by 1, from 41
  // at (56, 56) to 43 at (55, 55).
  Key('M');
  EXPECT_EQ(Bounds(), tk::TRect::FromSize(55, 55, 43, 43));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(TimersExhausted, YesAtTheLimitShowsTheErrorAfterTheQuestionAndTheImageStaysAtItsSize) {
  // 54 steps from the starting size reach the limit: 41 + 2 * 54 = 149 pixels, with the corner at
  // 56 - 54 = 2.
  for (int i = 0; i < 54; ++i)
    Key('M');
  ASSERT_EQ(Bounds(), tk::TRect::FromSize(2, 2, 149, 149));
  Application->Timers().SetCapacity(Application->Timers().InUse());
  Key('M');
  ASSERT_EQ(boxes_.seen.size(), 2u) << "the question, then the error";
  EXPECT_EQ(boxes_.seen[0].caption, "Stretch Error");
  ExpectTimerError(boxes_.seen, 1);
  // Yes to the question enables TimerShrink, whose flag stays set although it got no timer.
  EXPECT_EQ(Flags(), (std::vector<bool>{true, false, false, false}));
  Run(2s);
  EXPECT_EQ(Bounds(), tk::TRect::FromSize(2, 2, 149, 149)) << "the shrink-back never ticks";

  // Asked again, Yes finds the flag set already: no timer is asked for, so no error either.
  Key('M');
  ASSERT_EQ(boxes_.seen.size(), 3u);
  EXPECT_EQ(boxes_.seen[2].caption, "Stretch Error");
  Key('L');
  EXPECT_EQ(Bounds(), tk::TRect::FromSize(3, 3, 147, 147));
  EXPECT_TRUE(Form1->Enabled());
}

// A resource replaced by other bytes while it lives; the original comes back afterwards.
class ReplacedResource {
 public:
  // The members are initialized in declaration order, and the original is looked up before the
  // body registers the replacement under the same name; afterwards the lookup would no longer find
  // it.
  ReplacedResource(std::string name, std::vector<std::uint8_t> bytes)
      : name_(std::move(name)), original_(tk::FindEmbeddedResource(name_)), bytes_(std::move(bytes)) {
    tk::ResourceRegistration(name_, bytes_);
  }
  ~ReplacedResource() { tk::ResourceRegistration(name_, original_); }

 private:
  std::string name_;
  tk::ResourceBytes original_;
  // Owned here so that the replacement bytes last as long as they are registered.
  std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}
std::string Text(tk::ResourceBytes bytes) {
  return {bytes.begin(), bytes.end()};
}

// Changes the first occurrence only. If the text is missing, the expectation fails and the
// resource comes back unchanged, so a case cannot quietly test undamaged data.
std::vector<std::uint8_t> Replaced(const char* resource, const std::string& from, const std::string& to) {
  std::string text = Text(tk::FindEmbeddedResource(resource));
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " is not in " << resource;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return Bytes(text);
}

// A keep beyond the resource's size gives the whole resource.
std::vector<std::uint8_t> Truncated(const char* resource, std::size_t keep) {
  const tk::ResourceBytes bytes = tk::FindEmbeddedResource(resource);
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(keep, bytes.size()))};
}

// An offset past the end throws from at() instead of writing outside the copy.
std::vector<std::uint8_t> WithByte(const char* resource, std::size_t at, std::uint8_t value) {
  const tk::ResourceBytes bytes = tk::FindEmbeddedResource(resource);
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  copy.at(at) = value;
  return copy;
}

struct DamageCase {
  const char* what;
  const char* resource;
  // A plain function pointer, so the lambdas in the table capture nothing. It is called when its
  // case runs, not when the table is built.
  std::vector<std::uint8_t> (*damage)();
  // The start of the message and the names it must hold.
  const char* prefix;
  std::vector<std::string> names;
};

// The prefix names the form being read, not always the damaged resource: a bad texture or icon is
// reported under TFORM1, with its own name later in the message.
const DamageCase kDamageCases[] = {
    {"main window description empty",
     "TFORM1",
     [] { return std::vector<std::uint8_t>{}; },
     "TFORM1(1): expected object",
     {}},
    {"main window description cut short", "TFORM1", [] { return Truncated("TFORM1", 1500); }, "TFORM1(", {}},
    {"handler renamed",
     "TFORM1",
     [] { return Replaced("TFORM1", "Button3Click", "Button3Clack"); },
     "TFORM1(",
     {"OnClick", "Button3Clack"}},
    {"unknown class",
     "TFORM1",
     [] { return Replaced("TFORM1", "TComboBox", "TComboBx"); },
     "TFORM1(",
     {"TComboBx"}},
    {"About box description damaged",
     "TABOUTBOX",
     [] { return Replaced("TABOUTBOX", "Default = True", "Default = Maybe"); },
     "TABOUTBOX(",
     {"Default", "Maybe"}},
    {"font height no screen could show",
     "TABOUTBOX",
     [] { return Replaced("TABOUTBOX", "Font.Height = -11", "Font.Height = -2222226"); },
     "TABOUTBOX(",
     {"Font.Height", "out of range"}},
    {"texture cut short",
     "BUBBLES",
     [] { return Truncated("BUBBLES", 300); },
     "TFORM1(",
     {"BUBBLES", "truncated"}},
    {"texture with a palette index beyond its palette",
     "CIRCLES",
     [] { return WithByte("CIRCLES", 46, 1); },
     "TFORM1(",
     {"CIRCLES"}},
    {"icon that is not an icon",
     "MAINICON",
     [] { return Bytes("this is text, not an icon"); },
     "TFORM1(",
     {"MAINICON"}},
};

// The shell's start-up, as the program's main runs it, over a headless screen.
int StartProgram(tk::HeadlessBackend*& screen, std::unique_ptr<BoxAnswerer>& boxes, bool& reachedRun) {
  auto backend = std::make_unique<tk::HeadlessBackend>();
  // Taken before the backend is moved away, as the callback and BoxAnswerer need the screen.
  screen = backend.get();
  return tk::RunApplication(std::move(backend), [&] {
    // Handed to the caller, who reads the boxes seen after the start-up has returned.
    boxes = std::make_unique<BoxAnswerer>(*screen);
    Application->Initialize();
    Application->SetTitle("Morvello");
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    // Set only when both forms were created, so it stays false if either creation throws.
    reachedRun = true;
    Application->Run();
  });
}

TEST(DamagedResource, EndsStartUpWithExitCodeOneAndAMessageNamingItBeforeAnyWindowShows) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so its destructor restores the resource before the next case
    // damages another.
    ReplacedResource damaged(c.resource, c.damage());
    tk::HeadlessBackend* screen = nullptr;
    std::unique_ptr<BoxAnswerer> boxes;
    bool reachedRun = false;
    ::testing::internal::CaptureStderr();
    const int exitCode = StartProgram(screen, boxes, reachedRun);
    const std::string message = ::testing::internal::GetCapturedStderr();
    // Cleared so that the next start-up does not begin with form pointers from this one.
    Form1 = nullptr;
    AboutBox = nullptr;

    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(reachedRun);
    // Searching backwards from position 0 can match only there, so this means that the message
    // starts with the prefix.
    EXPECT_EQ(message.rfind(c.prefix, 0), 0u) << message;
    for (const std::string& name : c.names)
      EXPECT_NE(message.find(name), std::string::npos) << "the message names " << name << ": " << message;
    ASSERT_EQ(boxes->seen.size(), 1u) << "the error box";
    EXPECT_EQ(boxes->seen[0].caption, "Morvello");
    // The stderr message ends in a newline that the box lacks; it is cut off before ErrorBoxText
    // turns the rest into the text expected in the box.
    EXPECT_EQ(boxes->seen[0].text + "\n", tk::ErrorBoxText(message.substr(0, message.size() - 1)) + "\n");
    EXPECT_TRUE(boxes->seen[0].othersHidden) << "no window of the program showed";
  }
}

}  // namespace
}  // namespace reliability
