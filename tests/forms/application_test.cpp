/*
 * Runs whole programs on a headless backend, from start-up through the message loop to the exit
 * code, and checks what a user or a shell would see. Two small forms, loaded from text
 * descriptions, append to a shared event log from their constructors, OnCreate handlers and
 * destructors, so a single vector comparison pins the order of a run. Later tests load damaged
 * descriptions and check the message, the cleanup and the exit code, then the wording of error
 * boxes, the idle hook and running out of memory. Since RunApplication owns the backend and the
 * forms are gone when it returns, results are carried out in locals, statics or recorders that
 * outlive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Headless.h"
#include "toolkit/core/Exception.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/forms/Timer.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace {

using namespace tk;
using namespace tk::test;

// Shared by the forms and the tests. The fixture's SetUp empties it, because it would otherwise
// carry entries from one test into the next.
std::vector<std::string> events;

class TStartMain;
class TStartAbout;
// Declared ahead of the classes because each constructor compares its own `this` with the global,
// which shows whether CreateForm assigned the pointer before running the constructor.
TStartMain* StartMain = nullptr;
TStartAbout* StartAbout = nullptr;

class TStartMain : public TForm {
 public:
  explicit TStartMain(TComponent* owner) : TForm(owner) {
    events.push_back(StartMain == this ? "construct main, global set" : "construct main, global unset");
  }
  // The form is gone by the time RunApplication returns, so the tick count is copied to a static
  // that the test can still read. The logged visibility shows whether the form was hidden before
  // its destruction began.
  ~TStartMain() override {
    ticksAtDestruction = ticks;
    events.push_back(std::string("destroy main, ") + (Visible() ? "visible" : "hidden"));
  }
  // Ties the names used in the description text to members of the class. The strings here must
  // match those in kMainDescription; a handler or field name that does not fit makes loading fail,
  // as the damaged cases below show. The function-local static is built on the first call and
  // shared after that.
  static const FormBinding& Binding() {
    static const FormBinding binding = FormBindingOf<TStartMain>("TStartMain")
                                           .Field("Ticker", &TStartMain::Ticker)
                                           .Handler("FormCreate", &TStartMain::FormCreate)
                                           .Handler("TickerTimer", &TStartMain::TickerTimer);
    return binding;
  }
  // Logs before it may throw, so the event is recorded even in the test that makes this handler
  // fail.
  void FormCreate(TObject*) {
    events.push_back(std::string("main OnCreate, ") + (Visible() ? "visible" : "hidden"));
    if (failOnCreate) throw Exception("The main form could not start");
  }
  void TickerTimer(TObject*) {
    ++ticks;
    // The count is raised first and so is at least 1 here, which means the default closeOnTick of
    // 0 matches no tick. With closeOnTick at 3, the third tick closes the form.
    if (ticks == closeOnTick) Close();
  }

  // Filled in by the loader when it reads the object named Ticker, so it is usable once CreateForm
  // has returned.
  TTimer* Ticker = nullptr;
  int ticks = 0;
  // Static because a test has to set it before CreateForm builds the instance that reads it.
  static inline int closeOnTick = 0;
  // Written by each destructor run; -1 means that no main form has been destroyed yet.
  static inline int ticksAtDestruction = -1;
  static inline bool failOnCreate = false;
};

class TStartAbout : public TForm {
 public:
  explicit TStartAbout(TComponent* owner) : TForm(owner) {
    events.push_back(StartAbout == this ? "construct about, global set" : "construct about, global unset");
  }
  ~TStartAbout() override {
    events.push_back(std::string("destroy about, ") + (Visible() ? "visible" : "hidden"));
  }
  static const FormBinding& Binding() {
    static const FormBinding binding =
        FormBindingOf<TStartAbout>("TStartAbout").Handler("FormCreate", &TStartAbout::FormCreate);
    return binding;
  }
  void FormCreate(TObject*) { events.push_back("about OnCreate"); }
};

// The resource name is the class name in capitals, which is how the loader looks it up. Ticker
// starts disabled, so a test that wants ticks must enable it, and from then on they come 10 ms
// apart: at 10, 20, 30 ms and so on.
const TextResource kMainDescription("TSTARTMAIN", R"(object StartMain: TStartMain
  Caption = 'Start'
  ClientWidth = 120
  ClientHeight = 80
  OnCreate = FormCreate
  object Ticker: TTimer
    Enabled = False
    Interval = 10
    OnTimer = TickerTimer
  end
end
)");

const TextResource kAboutDescription("TSTARTABOUT", R"(object StartAbout: TStartAbout
  BorderStyle = bsDialog
  Caption = 'About'
  ClientWidth = 90
  ClientHeight = 60
  OnCreate = FormCreate
end
)");

class ApplicationTest : public ::testing::Test {
 protected:
  // The log, the globals and the switches are static and outlive a test, so each test begins by
  // resetting them. The raw backend pointer is taken before ownership moves on, because RunShell
  // gives the owner away.
  void SetUp() override {
    events.clear();
    StartMain = nullptr;
    StartAbout = nullptr;
    TStartMain::closeOnTick = 0;
    TStartMain::failOnCreate = false;
    auto backend = std::make_unique<HeadlessBackend>();
    backend_ = backend.get();
    backendOwner_ = std::move(backend);
  }
  // The hook is global; left in place, it would also run in the Initialize call of later tests.
  void TearDown() override { InitProc = nullptr; }

  // Runs the shell's steps over the headless backend; `beforeRun` may script the session.
  int RunShell(std::function<void()> beforeRun) {
    // Moves the backend out of the fixture, so a test can call this once. Both forms exist when
    // `beforeRun` is called and the loop has not started yet, so whatever it schedules happens
    // inside Run.
    return RunApplication(std::move(backendOwner_), [&] {
      Application->Initialize();
      Application->SetTitle("Shell");
      Application->CreateForm(StartMain);
      Application->CreateForm(StartAbout);
      beforeRun();
      Application->Run();
    });
  }

  // Does not own the backend. It is for use while the run lasts, since RunApplication destroys the
  // object it points to.
  HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<HeadlessBackend> backendOwner_;
};

TEST_F(ApplicationTest, StartsInOrderWithGlobalsSetBeforeConstructionAndEndsLastCreatedFirst) {
  InitProc = [] { events.push_back("initialize hook"); };
  // The checks at 20 ms sit in a callback; without this flag the test would pass even if the
  // callback were not called.
  bool checked = false;
  const int exitCode = RunShell([&] {
    events.push_back("created");
    EXPECT_EQ(Application->Title(), "Shell");
    EXPECT_EQ(Application->MainForm(), StartMain) << "the first form created is the main form";
    EXPECT_FALSE(StartMain->Visible());
    EXPECT_FALSE(StartAbout->Visible());
    ASSERT_TRUE(StartMain->HandleAllocated()) << "the main window exists, hidden, from CreateForm on";
    EXPECT_FALSE(StartAbout->HandleAllocated()) << "another form's window waits until it is first shown";
    EXPECT_EQ(backend_->Windows().size(), 1u);
    EXPECT_FALSE(backend_->Get(StartMain->Handle()).visible);
    EXPECT_EQ(backend_->Get(StartMain->Handle()).desc.kind, WindowKind::Main);
    backend_->After(20ms, [&] {
      EXPECT_TRUE(backend_->Get(StartMain->Handle()).visible) << "Run shows the main form";
      EXPECT_FALSE(StartAbout->HandleAllocated());
      events.push_back("running");
      StartAbout->Show();
      EXPECT_EQ(backend_->Get(StartAbout->Handle()).desc.kind, WindowKind::Dialog);
      EXPECT_EQ(backend_->Get(StartAbout->Handle()).desc.owner, StartMain->Handle());
      EXPECT_TRUE(backend_->Get(StartAbout->Handle()).visible);
      // The about form is still showing at this point, yet the log expects it hidden by the time
      // its destructor runs.
      backend_->CloseRequest(StartMain->Handle());
      checked = true;
    });
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"initialize hook", "construct main, global set",
                                              "main OnCreate, hidden", "construct about, global set",
                                              "about OnCreate", "created", "running", "destroy about, hidden",
                                              "destroy main, hidden"}));
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsRunAtOnceWithNoTickAfterIt) {
  // Copied inside the callback, because StartMain cannot be read once the run is over.
  int ticksAtClose = -1;
  const int exitCode = RunShell([&] {
    StartMain->Ticker->SetEnabled(true);
    // A tick falls due at 60 ms together with the close request; input goes first, and after the
    // quit nothing is dispatched.
    backend_->At(60ms, [&] {
      ticksAtClose = StartMain->ticks;
      backend_->CloseRequest(StartMain->Handle());
    });
  });
  EXPECT_EQ(exitCode, 0);
  // Ticks at 10, 20, 30, 40 and 50 ms make five. The sixth is due at 60 ms but comes after the
  // close request, so it is not in the count.
  EXPECT_EQ(ticksAtClose, 5);
  EXPECT_EQ(events.back(), "destroy main, hidden");
}

TEST_F(ApplicationTest, CloseFromATickHandlerStopsTheTicks) {
  TStartMain::closeOnTick = 3;
  const int exitCode = RunShell([&] {
    StartMain->Ticker->SetEnabled(true);
    // A guard: the third tick closes the form at 30 ms, so reaching one second means that Close
    // did not end the loop.
    backend_->At(1s, [] { ADD_FAILURE() << "the loop should have ended at the third tick"; });
  });
  EXPECT_EQ(exitCode, 0);
  // Still 3 at destruction, so no fourth tick slipped in between the call to Close and the end of
  // the form.
  EXPECT_EQ(TStartMain::ticksAtDestruction, 3);
}

TEST_F(ApplicationTest, QuitFromTheSessionEndsTheProgram) {
  // Here the backend itself quits and the main form gets no close request. The form must still be
  // hidden and destroyed as usual, with exit code 0.
  const int exitCode = RunShell([&] { backend_->After(5ms, [&] { backend_->Quit(); }); });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(events.back(), "destroy main, hidden");
}

TEST_F(ApplicationTest, TheMainFormClosesWhileABoxHasDisabledIt) {
  // Starts at -1 so that a MessageBox call that has not returned can be told from one that
  // returned 0.
  int boxResult = -1;
  const int exitCode = RunShell([&] {
    backend_->After(5ms, [&] {
      // A box opened from a handler; the taskbar's Close reaches the disabled main form.
      StartMain->Ticker->OnTimer = [&](TObject*) {
        // The box runs a message loop of its own in which timers keep ticking. Without this line
        // the next tick, 10 ms later, would open a second box from within the first.
        StartMain->Ticker->SetEnabled(false);
        boxResult = Application->MessageBox("Really?", "Question", MB_YESNO | MB_ICONQUESTION);
      };
      StartMain->Ticker->SetEnabled(true);
      // Counted from the 5 ms callback, so it falls at 55 ms. The box opened at about 15 ms and
      // nothing has answered it, so the main form is still disabled.
      backend_->After(50ms, [&] {
        EXPECT_FALSE(StartMain->Enabled());
        backend_->CloseRequest(StartMain->Handle());
      });
    });
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(boxResult, 0) << "a box that the end of the program closes has no answer";
}

// An exception from OnCreate comes after the form has been loaded, so the form is kept, the error
// is shown and the next CreateForm still works. An error in the description itself ends start-up
// instead; see the damaged descriptions below.
TEST_F(ApplicationTest, AnErrorFromOnCreateIsShownAndStartUpGoesOn) {
  TStartMain::failOnCreate = true;
  // Declared outside the run but built inside it, so that the recorder is in place before the
  // first form is created.
  std::unique_ptr<BoxRecorder> boxes;
  const int exitCode = RunApplication(std::move(backendOwner_), [&] {
    boxes = std::make_unique<BoxRecorder>(*backend_, IDOK);
    Application->SetTitle("Shell");
    Application->CreateForm(StartMain);
    Application->CreateForm(StartAbout);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].text, "The main form could not start.");
    EXPECT_EQ(boxes->boxes[0].caption, "Shell");
    EXPECT_EQ(boxes->boxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(Application->MainForm(), StartMain);
    backend_->After(5ms, [&] { backend_->CloseRequest(StartMain->Handle()); });
    Application->Run();
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(events.back(), "destroy main, hidden");
}

// Counts its instances, to show that a failed load frees what it had built.
class TCounted : public TWinControl {
 public:
  explicit TCounted(TComponent* owner) : TWinControl(owner) { ++alive; }
  ~TCounted() override { --alive; }
  static inline int alive = 0;
};
// Makes the class known to the loader by name, so that descriptions can create it. The second name
// is the parent class.
const auto kCountedClass = ClassRegistration<TCounted>("TCounted", "TWinControl");

class TDamaged;
TDamaged* Damaged = nullptr;

// Gives the damaged cases something to clash with: a TTimer field that cannot take a TCounted, and
// a handler whose signature fits OnCreate but not OnClose.
class TDamaged : public TForm {
 public:
  using TForm::TForm;
  static const FormBinding& Binding() {
    static const FormBinding binding = FormBindingOf<TDamaged>("TDamaged")
                                           .Field("Ticker", &TDamaged::Ticker)
                                           .Handler("FormCreate", &TDamaged::FormCreate);
    return binding;
  }
  void FormCreate(TObject*) {}
  TTimer* Ticker = nullptr;
};

// The message has the form RESOURCE(line): problem, with lines counted from 1.
struct DamagedCase {
  const char* what;
  const char* text;
  const char* message;
};

const TextResource kNotAnIcon("NOTANICON", "this is text, not an icon");

const DamagedCase kDamagedCases[] = {
    {"unknown class",
     "object Damaged: TDamaged\n  object A: TCounted\n  end\n  object B: TNoSuchClass\n  end\nend\n",
     "TDAMAGED(4): unknown class TNoSuchClass"},
    {"unknown property", "object Damaged: TDamaged\n  Caption = 'x'\n  Colour = clBtnFace\nend\n",
     "TDAMAGED(3): unknown property Colour of TForm"},
    {"unknown property of a child",
     "object Damaged: TDamaged\n  object A: TCounted\n    Left = 1\n    Picture = BUBBLES\n  end\nend\n",
     "TDAMAGED(4): unknown property Picture of TCounted"},
    {"invalid enum value", "object Damaged: TDamaged\n  BorderStyle = bsSizeable\nend\n",
     "TDAMAGED(2): BorderStyle: invalid value bsSizeable"},
    {"invalid set member", "object Damaged: TDamaged\n  BorderIcons = [biSystemMenu, biHelp]\nend\n",
     "TDAMAGED(2): BorderIcons: invalid value biHelp"},
    {"value of the wrong kind", "object Damaged: TDamaged\n  ClientWidth = 'wide'\nend\n",
     "TDAMAGED(2): ClientWidth: expected an integer, found a string"},
    {"invalid boolean", "object Damaged: TDamaged\n  Enabled = Yes\nend\n",
     "TDAMAGED(2): Enabled: invalid value Yes"},
    {"unknown handler", "object Damaged: TDamaged\n  OnCreate = FormCreated\nend\n",
     "TDAMAGED(2): OnCreate: unknown handler FormCreated"},
    {"handler of another signature", "object Damaged: TDamaged\n  OnClose = FormCreate\nend\n",
     "TDAMAGED(2): OnClose: handler FormCreate does not fit this event"},
    {"unknown resource", "object Damaged: TDamaged\n  Icon = NOSUCHICON\nend\n",
     "TDAMAGED(2): Icon: unknown resource NOSUCHICON"},
    {"reference to a component not read yet",
     "object Damaged: TDamaged\n  object L: TLabel\n    FocusControl = Later\n  end\n  object Later: "
     "TCounted\n  "
     "end\nend\n",
     "TDAMAGED(3): FocusControl: unknown component Later"},
    {"reference to a component of the wrong kind",
     "object Damaged: TDamaged\n  object T: TTimer\n  end\n  object L: TLabel\n    FocusControl = T\n  "
     "end\nend\n",
     "TDAMAGED(5): FocusControl: T cannot be referred to here"},
    {"field of another class", "object Damaged: TDamaged\n  object Ticker: TCounted\n  end\nend\n",
     "TDAMAGED(2): the field Ticker cannot hold a TCounted"},
    {"control inside a timer",
     "object Damaged: TDamaged\n  object Ticker: TTimer\n    object A: TCounted\n    end\n  end\nend\n",
     "TDAMAGED(3): Ticker cannot hold the control A"},
    {"duplicate name",
     "object Damaged: TDamaged\n  object A: TCounted\n  end\n  object A: TCounted\n  end\nend\n",
     "TDAMAGED(4): a component named A already exists"},
    {"description of another class", "object Damaged: TOther\nend\n",
     "TDAMAGED(1): the description is of class TOther, not TDamaged"},
    {"missing equals sign", "object Damaged: TDamaged\n  Caption 'x'\nend\n",
     "TDAMAGED(2): expected '=', found 'x'"},
    {"unterminated string", "object Damaged: TDamaged\n  Caption = 'Morvello\nend\n",
     "TDAMAGED(2): unterminated string"},
    {"unclosed set", "object Damaged: TDamaged\n  BorderIcons = [biSystemMenu\nend\n",
     "TDAMAGED(3): expected ',' or ']', found end"},
    {"unclosed list", "object Damaged: TDamaged\n  object A: TCounted\n    Left = (\n      'a'\n",
     "TDAMAGED(5): missing ')'"},
    {"missing end", "object Damaged: TDamaged\n  object A: TCounted\n  end\n", "TDAMAGED(4): missing end"},
    {"text after the end", "object Damaged: TDamaged\nend\nend\n",
     "TDAMAGED(3): unexpected end after the last end"},
    {"stray character", "object Damaged: TDamaged\n  Caption = 'x';\nend\n",
     "TDAMAGED(2): unexpected character ';'"},
    {"malformed number", "object Damaged: TDamaged\n  ClientWidth = 12px\nend\n",
     "TDAMAGED(2): malformed number"},
    {"not an object", "Caption = 'x'\n", "TDAMAGED(1): expected object, found Caption"},
    {"a width no window system takes",
     "object Damaged: TDamaged\n  object A: TCounted\n    Left = 8\n    Width = 2147483647\n  end\nend\n",
     "TDAMAGED(4): Width: width 2147483647 is out of range (0 to 32767)"},
    {"a negative client size", "object Damaged: TDamaged\n  ClientWidth = -3\n  ClientHeight = -5\nend\n",
     "TDAMAGED(2): ClientWidth: width -3 is out of range (0 to 32767)"},
    {"objects nested too deep",
     "object Damaged: TDamaged\n"
     "object A0: TCounted object A1: TCounted object A2: TCounted object A3: TCounted object A4: TCounted\n"
     "object A5: TCounted object A6: TCounted object A7: TCounted object A8: TCounted object A9: TCounted\n"
     "object B0: TCounted object B1: TCounted object B2: TCounted object B3: TCounted object B4: TCounted\n"
     "object B5: TCounted object B6: TCounted object B7: TCounted object B8: TCounted object B9: TCounted\n"
     "object C0: TCounted object C1: TCounted object C2: TCounted object C3: TCounted object C4: TCounted\n"
     "object C5: TCounted object C6: TCounted object C7: TCounted object C8: TCounted object C9: TCounted\n"
     "object D0: TCounted object D1: TCounted object D2: TCounted\n",
     "TDAMAGED(8): nested more than 32 levels deep"},
};

// Reports how many windows were left when the application let the backend go.
class WindowCountingBackend : public HeadlessBackend {
 public:
  // Keeps a reference to the caller's variable, which must therefore outlive the backend.
  explicit WindowCountingBackend(std::size_t& leftAtEnd) : leftAtEnd_(leftAtEnd) {}
  // The body of a derived destructor runs before the base is destroyed, so the window list can
  // still be read here.
  ~WindowCountingBackend() override { leftAtEnd_ = Windows().size(); }

 private:
  std::size_t& leftAtEnd_;
};

TEST(DamagedDescription, EndsStartUpWithExitCodeOneAndAMessageNamingResourceAndLine) {
  for (const DamagedCase& c : kDamagedCases) {
    SCOPED_TRACE(c.what);
    const std::string_view text(c.text);
    // Lives for one pass of the loop, so each case can offer its own text under the same name. The
    // bytes are those of the string literal and are not copied here.
    const ResourceRegistration description("TDAMAGED",
                                           {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // Any value but 0 would do: it shows that the backend's destructor really ran and wrote its
    // count.
    std::size_t windowsLeft = 99;
    auto backend = std::make_unique<WindowCountingBackend>(windowsLeft);
    // Taken before the pointer is moved away, and used only inside the run, while the backend is
    // alive.
    HeadlessBackend& screen = *backend;
    std::unique_ptr<BoxRecorder> boxes;
    bool reachedRun = false;
    TCounted::alive = 0;
    Damaged = nullptr;
    ::testing::internal::CaptureStderr();
    const int exitCode = RunApplication(std::move(backend), [&] {
      boxes = std::make_unique<BoxRecorder>(screen, IDOK);
      Application->SetTitle("Damaged");
      Application->CreateForm(Damaged);
      reachedRun = true;
      Application->Run();
    });
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(reachedRun);
    // Standard error gets the message as it stands, with no program name in front because none is
    // passed to RunApplication. The box gets the same message after the full stop rule has been
    // applied.
    EXPECT_EQ(stderrText, std::string(c.message) + "\n");
    EXPECT_EQ(Damaged, nullptr) << "the global is cleared";
    EXPECT_EQ(TCounted::alive, 0) << "the half-built form is freed with its components";
    EXPECT_EQ(windowsLeft, 0u);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].text, ErrorBoxText(c.message));
    EXPECT_EQ(boxes->boxes[0].caption, "Damaged");
  }
}

namespace {

// A program run on a headless backend as main() runs it, each error box recorded and answered at
// once, and its standard error captured.
struct RecordedRun {
  int exitCode = 0;
  std::string errors;
  std::vector<BoxRecorder::Box> boxes;
};

// The recorder needs the backend, which the body reaches through Application once RunApplication
// has begun, so it is built there, ahead of `body`. The cast holds because the backend was created
// as a HeadlessBackend a few lines above. The recorder is declared outside so that its boxes can
// be copied after the run.
RecordedRun RunRecorded(std::function<void()> body, std::string_view startedAs = {}) {
  std::unique_ptr<BoxRecorder> boxes;
  ::testing::internal::CaptureStderr();
  RecordedRun run;
  run.exitCode = RunApplication(
      std::make_unique<HeadlessBackend>(),
      [&] {
        boxes =
            std::make_unique<BoxRecorder>(static_cast<HeadlessBackend&>(Application->WindowSystem()), IDOK);
        body();
      },
      startedAs);
  run.errors = ::testing::internal::GetCapturedStderr();
  run.boxes = boxes->boxes;
  return run;
}

}  // namespace

TEST(DamagedDescription, AMissingDescriptionNamesTheResource) {
  // Has a binding but no text resource registered under its name, so loading fails at the lookup,
  // before there is a line number to report.
  class TUndescribed : public TForm {
   public:
    using TForm::TForm;
    static const FormBinding& Binding() {
      static const FormBinding binding = FormBindingOf<TUndescribed>("TUndescribed");
      return binding;
    }
  };
  TUndescribed* form = nullptr;
  const RecordedRun run = RunRecorded([&] { Application->CreateForm(form); });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "Resource TUNDESCRIBED not found\n");
  EXPECT_EQ(form, nullptr);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, "Resource TUNDESCRIBED not found.");
}

TEST(ErrorBox, BeforeATitleIsSetItsCaptionIsTheProgramsFileName) {
  // Throws before any SetTitle. The caption is expected without the folder and without the
  // extension, so this also covers backslashes as separators.
  const RecordedRun run = RunRecorded([] { throw Exception("early"); }, "C:\\Games\\Stretcher.exe");
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, "Stretcher");
}

TEST(ErrorBox, AddsAFullStopWhenTheLastCharacterSortsAfterIt) {
  struct Case {
    const char* message;
    const char* shown;
  };
  // The full stop is 0x2E. The characters ! ) , and - lie below it and are left alone, while / ?
  // digits and letters lie above it and get one. The last case ends in the byte 0xA9, which must
  // count as a high value; compared as a negative signed char it would get no stop. An empty
  // message stays empty.
  const Case cases[] = {
      {"abc", "abc."},
      {"abc.", "abc."},
      {"abc!", "abc!"},
      {"abc?", "abc?."},
      {"abc-", "abc-"},
      {"abc,", "abc,"},
      {"abc)", "abc)"},
      {"abc/", "abc/."},
      {"Error 5", "Error 5."},
      {"", ""},
      {"caf\xc3\xa9", "caf\xc3\xa9."},
  };
  HeadlessApp app;
  app.App().SetTitle("Morvello");
  BoxRecorder boxes(app.Backend(), IDOK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // One recorder serves all the cases, so it is emptied to keep the count of one box true for
    // each.
    boxes.boxes.clear();
    app.App().HandleException(std::runtime_error(c.message));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.shown);
    EXPECT_EQ(boxes.boxes[0].caption, "Morvello");
    EXPECT_EQ(boxes.boxes[0].flags, MB_OK | MB_ICONERROR);
  }
}

TEST(ErrorBox, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn) {
  HeadlessApp app;
  app.App().SetTitle("Morvello");
  // Each box stays open for 30 ms before it is answered, which leaves time for the counting timer
  // to tick inside the box's own loop.
  BoxRecorder boxes(app.Backend(), IDOK, 30ms);
  TForm form(&app.App());
  form.SetClientWidth(50);
  form.SetClientHeight(50);
  form.Show();
  TTimer failing(&form);
  failing.SetInterval(100);
  failing.OnTimer = [](TObject*) { throw EOutOfResources("Out of something"); };
  TTimer counting(&form);
  counting.SetInterval(10);
  int ticks = 0;
  counting.OnTimer = [&](TObject*) { ++ticks; };
  // The failing timer fires at 100 and 200 ms, so its boxes are open until about 130 and 230 ms,
  // and its next tick lies beyond the end. The other timer ticks every 10 ms: 250 / 10 = 25, with
  // none lost while a box is open.
  RunFor(app.Backend(), 250ms);
  ASSERT_EQ(boxes.boxes.size(), 2u) << "one box for each failing tick";
  EXPECT_EQ(boxes.boxes[0].text, "Out of something.");
  EXPECT_EQ(ticks, 25) << "the loop, the box's included, kept ticking";
  EXPECT_TRUE(form.Enabled()) << "the box gave the form back";
}

}  // namespace

TEST(IdleHook, RunsEachTimeTheLoopIsAboutToWaitAndNeverWhileWorkIsDue) {
  HeadlessApp headless;
  TForm form(nullptr);
  form.SetClientWidth(100);
  form.SetClientHeight(50);
  form.Show();
  int idles = 0;
  bool painted = false;
  Application->SetIdleHook([&] {
    ++idles;
    // Records whether the paint was already done when the hook ran, which fixes the order as paint
    // first, then idle.
    painted = !form.NeedsPaint();
  });
  form.Invalidate();
  Application->ProcessMessages();  // paints, and never waits
  EXPECT_EQ(idles, 0);
  form.Invalidate();
  // Gives the later wait something to wake up for, 5 ms on.
  headless.Backend().After(5ms, [] {});
  Application->HandleMessage();  // the paint is due: no idling yet
  EXPECT_EQ(idles, 0);
  Application->HandleMessage();  // nothing due: the hook, then the wait
  EXPECT_EQ(idles, 1);
  EXPECT_TRUE(painted) << "the hook sees the windows as painted";
  // Removes the hook, after which the loop waits without calling anything and the count stays at
  // 1.
  Application->SetIdleHook(nullptr);
  headless.Backend().After(5ms, [] {});
  Application->HandleMessage();
  EXPECT_EQ(idles, 1);
}

namespace {

// A main form whose painting runs out of memory.
class TStarving : public TForm {
 public:
  using TForm::TForm;
  // Stands in for a real shortage of memory, raised from inside the message loop where other
  // exceptions would be shown in a box.
  void Paint(TCanvas&) override { throw std::bad_alloc(); }
};
TStarving* Starving = nullptr;

}  // namespace

TEST(FatalErrors, RunningOutOfMemoryEndsTheProgramWithOneLineAndNoBox) {
  const RecordedRun run = RunRecorded(
      [] {
        Application->CreateForm(Starving);
        // The form needs an area before there is anything to paint, and it is the painting that
        // throws.
        Starving->SetClientWidth(40);
        Starving->SetClientHeight(40);
        Application->Run();
      },
      "/usr/bin/morvello");
  // Unlike EOutOfResources above, which is shown while the loop goes on, std::bad_alloc ends the
  // program. The line starts with the last part of the path it was started as.
  EXPECT_EQ(run.errors, "morvello: out of memory\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.boxes.empty()) << "a box would need memory too";
}

TEST(FatalErrors, StderrNamesTheProgramItWasStartedAs) {
  const RecordedRun run = RunRecorded([] { throw Exception("early"); }, "/usr/bin/morvello");
  EXPECT_EQ(run.errors, "morvello: early\n");
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, "early.") << "the box has no use for the program's name";
}
