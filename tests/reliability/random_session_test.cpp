#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/HeadlessProgram.h"
#include "toolkit/controls/DropDownList.h"

namespace reliability {

using app::test::HeadlessProgram;
namespace {

using namespace std::chrono_literals;
using tk::Application;
using tk::TControl;
using tk::TForm;
using tk::TPoint;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
// GCC announces the sanitizer by a macro, Clang by __has_feature, which expands to 0 or 1 and so
// can initialise the constant directly.
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Sanitizers make each event many times dearer; the session stays within a few seconds either way.
constexpr long kDefaultEvents = kSanitized ? 10'000 : 100'000;
// Fixed, so that an ordinary run repeats the same choices; a failure message prints the seed that
// was in use.
constexpr std::uint64_t kDefaultSeed = 20240611;

// Reads a decimal number from the environment. An unset or empty variable gives the fallback. Text
// goes through strtol, so "12x" counts as 12 and text without leading digits as 0.
long EnvOr(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// The access keys of both windows and of the question, first letters of the textures, and the keys that
// move the focus, press buttons and walk the list.
constexpr std::string_view kLetters = "MLXNACYOBS";
// NextEvent draws one index over the letters and these keys together: with ten of each, 0 to 9 is
// a letter and 10 is Tab.
constexpr std::uint16_t kNamedKeys[] = {tk::vk::Tab,  tk::vk::Space, tk::vk::Return, tk::vk::Escape,
                                        tk::vk::Up,   tk::vk::Down,  tk::vk::Left,   tk::vk::Right,
                                        tk::vk::Home, tk::vk::End};

// Totals over all lives of a session, printed at the end and used to show that the session reached
// the states it is meant to mix. Drags count among the clicks; moves and exposes count only among
// the events.
struct Stats {
  long events = 0;
  long clicks = 0;
  long keys = 0;
  long closeRequests = 0;
  long waits = 0;
  int lives = 0;
  int questions = 0;
  int aboutShown = 0;
  int textureChanges = 0;
  std::chrono::nanoseconds virtualTime{0};
};

// One user at the keyboard and mouse, choosing at random among everything the windows on screen take: clicks
// and drags on every control, access keys with and without Alt, Tab, Space, Enter, Escape, the arrows, close
// boxes, exposes and pauses of the clock. Closing the main window ends a life of the program, and the next
// life starts afresh. After every event the program's invariants are checked.
class RandomSession {
 public:
  explicit RandomSession(std::uint64_t seed) : seed_(seed), rng_(seed) {}

  // Ends because every life either uses up at least one event or sets failed_: the first step of a
  // life finds left_ above zero and closes the window early only after a failure.
  void Run(long events) {
    left_ = events;
    while (left_ > 0 && !failed_)
      Life();
  }
  const Stats& Figures() const { return stats_; }

 private:
  // An input that is chosen but not yet given, so that it can be thrown away, or written to the
  // log before it acts.
  struct Event {
    std::string what;
    std::function<void()> post;
    // A forecast from the state at the time of choosing, used only to thin out the endings. A
    // wrong one does no harm, since Step schedules its successor in any case.
    bool closesProgram = false;
  };

  // The program is a local object, so program_ and the windows are usable only inside this call.
  // The first step must be scheduled before Run, which returns only when the program ends; without
  // it no input would ever arrive.
  void Life() {
    HeadlessProgram program;
    program_ = &program;
    ++stats_.lives;
    // Measured on the screen's own clock, so the pauses add to virtualTime what they would last
    // for a user, whatever the test really takes.
    const auto start = program.Screen().Now();
    ScheduleStep(0ns);
    Application->Run();
    stats_.virtualTime += program.Screen().Now() - start;
    if (!failed_) {
      for (tk::WindowHandle handle : program.Screen().Windows())
        if (program.Screen().Get(handle).visible) Fail("a window is still shown after the program ended");
    }
    program_ = nullptr;
  }

  HeadlessProgram& Program() { return *program_; }
  tk::HeadlessBackend& Screen() { return program_->Screen(); }

  // Both ends are included, and lo must not exceed hi.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  // The list must not be empty, or the range would be 0 to -1. The reference points into the list
  // and lives no longer than it does.
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
  }

  // Each step schedules at most one other, so there is a single chain of input and an event never
  // overtakes the one before it.
  void ScheduleStep(std::chrono::nanoseconds delay) {
    Screen().After(delay, [this] { Step(); });
  }

  // Runs between two handlers: checks what must hold, then posts the next event.
  void Step() {
    // Checked before anything new is posted, so what is seen is the result of the last event
    // together with whatever timers ran during the pause.
    CheckInvariants();
    if (failed_ || left_ <= 0) {
      Screen().CloseRequest(Form1->Handle());
      return;
    }
    // Discarded events also draw from the generator, so the outcome still depends on the seed
    // alone. Close requests are 5 rolls in 100; kept once in 400, at most about one event in 8000
    // is a close request to the main window.
    Event event = NextEvent();
    // Most ways out of the program are passed over, so that a life lasts long enough to reach the limits, the
    // questions and the animations that overlap.
    while (event.closesProgram && !Chance(1.0 / 400))
      event = NextEvent();
    // Logged before it acts, so that a failure report includes the event that led to it.
    Remember(event.what);
    event.post();
    --left_;
    ++stats_.events;
    // Had it not closed the program after all, the session goes on.
    ScheduleStep(NextPause());
  }

  // Mostly the short gaps of quick input; now and then long enough for an animation to run its course.
  std::chrono::nanoseconds NextPause() {
    // Out of 1000 rolls, 850 give up to 2 ms, 130 give 3 to 15 ms, 18 give 20 to 200 ms and 2 give
    // a long wait. In 100,000 events that makes about 200 long waits.
    const int roll = Uniform(0, 999);
    if (roll < 850) return std::chrono::microseconds(Uniform(0, 2000));
    if (roll < 980) return std::chrono::milliseconds(Uniform(3, 15));
    if (roll < 998) return std::chrono::milliseconds(Uniform(20, 200));
    ++stats_.waits;
    return std::chrono::milliseconds(Uniform(500, 1500));
  }

  // The window that takes input now: a message box over everything, else the About box, else the main window.
  TForm* TopForm() {
    if (TForm* box = HeadlessProgram::OpenBoxForm()) return box;
    if (AboutBox->Visible()) return AboutBox;
    return Form1;
  }

  // Includes forms that are visible but disabled, which TargetForm needs in order to aim at a
  // window behind a box.
  std::vector<TForm*> ShownForms() {
    std::vector<TForm*> shown;
    for (TForm* form : Application->Forms())
      if (form->Visible()) shown.push_back(form);
    return shown;
  }

  // Lists a parent before its children and skips the whole subtree of a control that is not
  // showing. Containers stand in the list beside their contents, so each has the same chance of
  // being picked.
  static void CollectShowing(const tk::TWinControl& parent, std::vector<TControl*>& out) {
    for (TControl* c : parent.Controls()) {
      if (!c->Showing()) continue;
      out.push_back(c);
      if (auto* w = dynamic_cast<tk::TWinControl*>(c)) CollectShowing(*w, out);
    }
  }

  // Gives form coordinates. The last pixel is at width - 1, and the lower bound of 0 keeps the
  // range valid for a control without extent, which yields its origin.
  TPoint PointIn(const TControl& control) {
    const TPoint origin = control.FormOrigin();
    return {origin.x + Uniform(0, std::max(0, control.Width() - 1)),
            origin.y + Uniform(0, std::max(0, control.Height() - 1))};
  }

  // One time in ten the point ignores the controls and may lie up to two pixels outside: for a
  // client width of 100, x runs from -2 to 101. This reaches the bare form and its edges.
  TPoint PointOn(TForm& form) {
    std::vector<TControl*> showing;
    CollectShowing(form, showing);
    if (showing.empty() || Chance(0.1))
      return {Uniform(-2, form.ClientWidth() + 1), Uniform(-2, form.ClientHeight() + 1)};
    return PointIn(*Pick(showing));
  }

  // Whether input to the main window at this point or with this key would close it.
  bool ClickCloses(TForm& form, TPoint down, TPoint up) {
    // A button fires only if press and release both fall on it, so a drag that starts or ends
    // elsewhere does not count. With the list dropped down, a click is taken to go to the list
    // instead.
    if (&form != Form1 || !Form1->Enabled() || Form1->WhichBitmap->DroppedDown()) return false;
    return Form1->ControlAt(down) == Form1->BitBtn1 && Form1->ControlAt(up) == Form1->BitBtn1;
  }
  bool KeyCloses(TForm& form, std::uint16_t key, tk::TShiftState shift) {
    if (&form != Form1 || !Form1->Enabled()) return false;
    tk::TWinControl* focused = Form1->ActiveControl();
    const bool alt = shift & tk::ssAlt;
    // Alt+C counts whatever has the focus. C without Alt counts only if some control has the focus
    // and does not want letters for itself, as a list does to search its items; Ctrl rules it out.
    if (key == 'C' && !(shift & tk::ssCtrl))
      return alt || (focused && !(focused->KeyWants() & tk::kwLetters));
    return (key == tk::vk::Space || key == tk::vk::Return) && focused == Form1->BitBtn1;
  }

  TForm& TargetForm() {
    // Now and then the input goes to a window that a box has disabled, which must ignore it.
    if (Chance(0.1)) {
      std::vector<TForm*> shown = ShownForms();
      if (!shown.empty()) return *Pick(shown);
    }
    return *TopForm();
  }

  // Of 100 rolls, 40 are clicks, 6 drags, 4 moves, 40 keys, 5 close requests and 5 exposes. Points
  // and keys are drawn here and captured by value, so the logged text and the forecast describe
  // exactly what post will do. The lambdas keep the window handle rather than the form.
  Event NextEvent() {
    TForm& form = TargetForm();
    const tk::WindowHandle window = form.Handle();
    const std::string name = form.Name().empty() ? std::string("box") : form.Name();
    const int roll = Uniform(0, 99);
    if (roll < 40) {
      // The argument of value_or is evaluated even when a point on the list was found, so PointOn
      // draws its random numbers either way. Making it lazy would change the sequence that a given
      // seed produces.
      const TPoint p = DropDownPoint(form).value_or(PointOn(form));
      return {"click " + name + " at " + Where(p),
              [this, window, p] {
                ++stats_.clicks;
                Screen().Click(window, p.x, p.y);
              },
              ClickCloses(form, p, p)};
    }
    if (roll < 46) {
      // Drawn independently, so the release usually falls on another control than the press.
      const TPoint down = PointOn(form);
      const TPoint up = PointOn(form);
      return {"press " + name + " at " + Where(down) + ", release at " + Where(up),
              [this, window, down, up] {
                ++stats_.clicks;
                Screen().MouseDown(window, down.x, down.y);
                Screen().MouseMove(window, up.x, up.y);
                Screen().MouseUp(window, up.x, up.y);
              },
              ClickCloses(form, down, up)};
    }
    if (roll < 50) {
      const TPoint p = PointOn(form);
      return {"move over " + name + " at " + Where(p),
              [this, window, p] { Screen().MouseMove(window, p.x, p.y); }};
    }
    if (roll < 90) {
      const int keyRoll = Uniform(0, static_cast<int>(kLetters.size() + std::size(kNamedKeys)) - 1);
      const std::uint16_t key = keyRoll < static_cast<int>(kLetters.size())
                                    ? static_cast<std::uint16_t>(kLetters[keyRoll])
                                    : kNamedKeys[keyRoll - kLetters.size()];
      const int shiftRoll = Uniform(0, 99);
      // Out of 100 rolls, 55 have no modifier, 30 Alt, 12 Shift and 3 Ctrl; two are never
      // combined.
      const tk::TShiftState shift = shiftRoll < 55   ? 0
                                    : shiftRoll < 85 ? tk::ssAlt
                                    : shiftRoll < 97 ? tk::ssShift
                                                     : tk::ssCtrl;
      return {"key " + KeyName(key, shift) + " to " + name,
              [this, window, key, shift] {
                ++stats_.keys;
                Screen().PressKey(window, key, shift);
              },
              KeyCloses(form, key, shift)};
    }
    if (roll < 95) {
      // The close box, Alt+F4 or the taskbar's Close.
      return {"close request to " + name,
              [this, window] {
                ++stats_.closeRequests;
                Screen().CloseRequest(window);
              },
              &form == Form1};
    }
    // At least one pixel in size, but it may start at the far edge or reach past it, so areas
    // partly or wholly outside the client area occur as well.
    const tk::TRect area = tk::TRect::FromSize(
        Uniform(0, form.ClientWidth()), Uniform(0, form.ClientHeight()), Uniform(1, 80), Uniform(1, 80));
    return {"expose " + name, [this, window, area] { Screen().Expose(window, area); }};
  }

  // A point on the dropped list of the texture list, when it is open.
  std::optional<TPoint> DropDownPoint(TForm& form) {
    // With the list open, about three clicks in ten still go to an ordinary point, which tries
    // clicks beside the list too.
    if (&form != Form1 || !Form1->WhichBitmap->DroppedDown() || !Chance(0.7)) return std::nullopt;
    for (TControl* c : Form1->Controls())
      if (auto* list = dynamic_cast<tk::TDropDownList*>(c)) {
        // Right and bottom are exclusive, hence the - 1 in both ranges.
        const tk::TRect r = list->ListRect();
        return TPoint{Uniform(r.left, r.right - 1), Uniform(r.top, r.bottom - 1)};
      }
    return std::nullopt;
  }

  static std::string Where(TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

  static std::string KeyName(std::uint16_t key, tk::TShiftState shift) {
    std::string name = shift & tk::ssAlt     ? "Alt+"
                       : shift & tk::ssShift ? "Shift+"
                       : shift & tk::ssCtrl  ? "Ctrl+"
                                             : "";
    switch (key) {
      case tk::vk::Tab:
        return name + "Tab";
      case tk::vk::Space:
        return name + "Space";
      case tk::vk::Return:
        return name + "Enter";
      case tk::vk::Escape:
        return name + "Escape";
      case tk::vk::Up:
        return name + "Up";
      case tk::vk::Down:
        return name + "Down";
      case tk::vk::Left:
        return name + "Left";
      case tk::vk::Right:
        return name + "Right";
      case tk::vk::Home:
        return name + "Home";
      case tk::vk::End:
        return name + "End";
      default:
        // The letters are drawn as their own character codes, so the code can be printed as it is.
        return name + static_cast<char>(key);
    }
  }

  // Keeps the last 24 events: the 25th pushes out the oldest, so the log stays small however long
  // the session is.
  void Remember(std::string what) {
    recent_.push_back(std::move(what));
    if (recent_.size() > 24) recent_.pop_front();
  }

  // Reports only the first problem, since later ones may just follow from it. ADD_FAILURE does not
  // leave the function, so the checks run on after a call; it is failed_ that makes Step close the
  // program and Run stop.
  void Fail(const std::string& problem) {
    if (failed_) return;
    failed_ = true;
    std::ostringstream context;
    for (const std::string& e : recent_)
      context << "\n  " << e;
    ADD_FAILURE() << "seed " << seed_ << ", after event " << stats_.events << " (life " << stats_.lives
                  << "): " << problem << "\nthe last events:" << context.str();
  }

  // The picture that belongs to the chosen list entry. A text outside the three known names gives
  // null, which the caller treats as a failure.
  const tk::ImageData* HolderPicture() {
    const std::string text = Form1->WhichBitmap->Text();
    if (text == "Bubbles") return Form1->BmBubbles->Picture().Image();
    if (text == "Carved Stone") return Form1->BmStone->Picture().Image();
    if (text == "Circles") return Form1->BmCircles->Picture().Image();
    return nullptr;
  }

  void CheckInvariants() {
    const tk::TRect b = Form1->Bitmap->BoundsRect();
    const int h = b.Height();
    if (b.Width() != h)
      Fail("the image is not square: " + std::to_string(b.Width()) + " x " + std::to_string(h));
    if (h % 2 == 0 || h < 9 || h > 149)
      Fail("the image height " + std::to_string(h) + " is not odd in 9..149");
    if (b.left != (153 - h) / 2 || b.top != (153 - h) / 2)
      Fail("the image of " + std::to_string(h) + " is not centred: at " + Where({b.left, b.top}));

    const auto boxes = Program().OpenBoxes();
    if (boxes.size() > 1) Fail(std::to_string(boxes.size()) + " message boxes are open at once");
    for (const auto* box : boxes)
      if (box->desc.title != "Stretch Error") Fail("an unexpected box \"" + box->desc.title + "\" is open");
    if (!boxes.empty() && !questionOpen_) ++stats_.questions;
    questionOpen_ = !boxes.empty();

    int aboutWindows = 0;
    int aboutShown = 0;
    for (tk::WindowHandle handle : Screen().Windows()) {
      const auto& window = Screen().Get(handle);
      if (window.desc.title != "About Morvello") continue;
      ++aboutWindows;
      if (window.visible) ++aboutShown;
    }
    // Its window is made when it is first shown, and never a second one.
    if (aboutWindows > 1 || aboutShown > 1 || (aboutShown == 1) != AboutBox->Visible())
      Fail(std::to_string(aboutWindows) + " About box windows, " + std::to_string(aboutShown) + " shown");
    if (AboutBox->Visible() && !aboutOpen_) ++stats_.aboutShown;
    aboutOpen_ = AboutBox->Visible();
    if (AboutBox->Visible() && questionOpen_) Fail("a question is open over the About box");

    const bool shouldBeEnabled = !AboutBox->Visible() && !questionOpen_;
    if (Form1->Enabled() != shouldBeEnabled || Screen().Get(Form1->Handle()).enabled != shouldBeEnabled)
      Fail(std::string("the main window is ") + (Form1->Enabled() ? "enabled" : "disabled") +
           " with the About box " + (AboutBox->Visible() ? "shown" : "hidden") + " and " +
           (questionOpen_ ? "a" : "no") + " question open");
    if (!Form1->Visible()) Fail("the main window is hidden while the program runs");

    const tk::ImageData* shown = Form1->Bitmap->Picture().Image();
    const tk::ImageData* chosen = HolderPicture();
    if (!shown || !chosen || !(*shown == *chosen))
      Fail("the image does not show the texture \"" + Form1->WhichBitmap->Text() + "\" chosen in the list");
    if (Form1->WhichBitmap->ItemIndex() != lastTexture_) {
      ++stats_.textureChanges;
      lastTexture_ = Form1->WhichBitmap->ItemIndex();
    }
  }

  std::uint64_t seed_;
  std::mt19937_64 rng_;
  // Set only while Life runs; null between lives.
  HeadlessProgram* program_ = nullptr;
  long left_ = 0;
  bool failed_ = false;
  // This flag and the next hold what the previous step saw, so that an opening can be told from a
  // box that was already open.
  bool questionOpen_ = false;
  bool aboutOpen_ = false;
  // Carries over between lives, so a new life that starts with another texture than the last one
  // ended with counts as a change.
  int lastTexture_ = 0;
  std::deque<std::string> recent_;
  Stats stats_;
};

// Seed and length can be set from the environment, so a reported failure can be replayed from the
// printed seed with the same number of events.
TEST(RandomSession, EveryOrderOfInputAnswersAndTicksKeepsTheInvariants) {
  const auto seed = static_cast<std::uint64_t>(EnvOr("MORVELLO_RANDOM_SEED", kDefaultSeed));
  const long events = EnvOr("MORVELLO_RANDOM_EVENTS", kDefaultEvents);
  RandomSession session(seed);
  session.Run(events);
  const Stats& s = session.Figures();
  std::cout << "random session, seed " << seed << ": " << s.events << " events (" << s.clicks << " mouse, "
            << s.keys << " keys, " << s.closeRequests << " close requests, " << s.waits << " long waits) in "
            << s.lives << " lives; " << s.questions << " questions, " << s.aboutShown << " About boxes, "
            << s.textureChanges << " texture changes, "
            << std::chrono::duration_cast<std::chrono::seconds>(s.virtualTime).count()
            << " s of virtual time\n";
  // Falls short if a failure ended the session early. The counts below assume a long run: a single
  // event, for instance, cannot give more than one life.
  EXPECT_EQ(s.events, events);
  // The session reached what it is meant to mix: without these it would prove little.
  EXPECT_GT(s.questions, 0);
  EXPECT_GT(s.aboutShown, 0);
  EXPECT_GT(s.textureChanges, 0);
  EXPECT_GT(s.lives, 1);
}

}  // namespace
}  // namespace reliability
