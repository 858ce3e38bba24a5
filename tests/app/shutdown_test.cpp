/*
 * Runs the whole program from start to exit code, once for each way of closing it. A script
 * schedules input on the headless screen before the message loop starts, because Run returns only
 * when the program ends. The forms are reached through the global pointers, which are filled
 * before the script is called and cleared after the run.
 */
#include <gtest/gtest.h>

#include "ProgramRig.h"
#include "toolkit/core/Exception.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;

// The shell's steps, on a headless screen, with `script` scheduled before Run.
int RunProgram(std::function<void(HeadlessBackend&)> script) {
  auto backend = std::make_unique<HeadlessBackend>();
  // Taken before the move: moving the unique_ptr hands over ownership but leaves the backend at
  // the same address, so the script can still use it.
  HeadlessBackend& screen = *backend;
  const int code = RunApplication(std::move(backend), [&] {
    Application->Initialize();
    Application->SetTitle("Morvello");
    Application->CreateForm(Form1);
    Application->CreateForm(AboutBox);
    script(screen);
    Application->Run();
  });
  // Clears the globals so that a later run in the same process starts without pointers from this
  // one.
  Form1 = nullptr;
  AboutBox = nullptr;
  return code;
}

TEST(Shutdown, EveryWayOfClosingTheMainWindowEndsWithExitCodeZero) {
  struct Way {
    const char* what;
    std::function<void(HeadlessBackend&)> close;
  };
  const Way ways[] = {
      {"Alt+C", [](HeadlessBackend& s) { s.PressKey(Form1->Handle(), 'C', ssAlt); }},
      {"the close box", [](HeadlessBackend& s) { s.CloseRequest(Form1->Handle()); }},
      {"a click on Close", [](HeadlessBackend& s) { ClickControl(s, *Form1->BitBtn1); }},
      {"Enter on the focused Close button",
       [](HeadlessBackend& s) {
         // The list is first in the tab order and the Close button last, so one step back from the
         // list wraps round to Close.
         s.PressKey(Form1->Handle(), vk::Tab, ssShift);
         s.PressKey(Form1->Handle(), vk::Return);
       }},
  };
  for (const Way& way : ways) {
    const int code = RunProgram([&way](HeadlessBackend& s) { s.After(20ms, [&] { way.close(s); }); });
    EXPECT_EQ(code, 0) << way.what;
  }
}

TEST(Shutdown, ClosingDuringAnAnimationStopsItAtOnce) {
  int heightAtClose = 0;
  // The -1 tells a close that never ran apart from one followed by no ticks, which gives 0.
  int ticksAfterClose = -1;
  RunProgram([&](HeadlessBackend& s) {
    s.After(10ms, [&s] { s.PressKey(Form1->Handle(), 'X', ssAlt); });
    s.After(200ms, [&] {
      heightAtClose = Form1->Bitmap->Height();
      // The handler is copied into inner before the assignment replaces it, so the wrapper counts
      // a tick and still does the timer's work instead of calling itself.
      Form1->TimerMax->OnTimer = [&, inner = Form1->TimerMax->OnTimer](TObject* sender) {
        ++ticksAfterClose;
        inner(sender);
      };
      ticksAfterClose = 0;
      s.CloseRequest(Form1->Handle());
    });
  });
  EXPECT_GT(heightAtClose, 41);
  EXPECT_LT(heightAtClose, 149);
  EXPECT_EQ(ticksAfterClose, 0) << "no tick is dispatched once the close is taken";
}

TEST(Shutdown, TheTaskbarCloseEndsTheProgramWhileTheAboutBoxIsOpen) {
  bool aboutWasOpen = false;
  const int code = RunProgram([&](HeadlessBackend& s) {
    s.After(10ms, [&s] { s.PressKey(Form1->Handle(), 'A', ssAlt); });
    s.After(50ms, [&] {
      // Records that the main window was disabled when the request came, which is what makes this
      // case differ from a plain close.
      aboutWasOpen = AboutBox->Visible() && !Form1->Enabled();
      s.CloseRequest(Form1->Handle());
    });
  });
  EXPECT_TRUE(aboutWasOpen);
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace app::test
