// The program's backend on a real X server: what the window manager and the user see of its windows, and
// what reaches the program from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <thread>

#include "DriverSession.h"
#include "Pattern.h"
#include "XTools.h"
#include "XwdImage.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// The sizes are those of the client area, without the window manager's frame. The title also finds
// the window on the screen and is its key in ids_, so no two cases may share one.
struct WindowCase {
  std::string title;
  int width;
  int height;
  bool owned;  // transient for the main window, no taskbar entry
};

const WindowCase kMain{"E2E Main", 160, 120, false};
const WindowCase kDialog{"E2E Dialog", 120, 80, true};
const WindowCase kBox{"E2E Box", 100, 60, true};  // created disabled

// The main window's outer top-left, where the driver puts it.
constexpr int kMainLeft = 100;
constexpr int kMainTop = 80;

// Each test gets a fresh X server session and driver process. Tests act through X tools such as
// xdotool and wmctrl, then read the outcome from X properties or from the lines the driver prints.
class NativeBackendOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    session_ = DriverSession::Start(E2E_BACKEND_DRIVER, why);
    // A machine without an X server skips the tests, while a driver that fails to start on a
    // working server is a failure. After a skip or a fatal failure here gtest does not run the
    // test body, so the bodies use session_ and ids_ unchecked.
    if (!session_) GTEST_SKIP() << "No X server could be started for the end-to-end tests: " << why;
    ASSERT_TRUE(session_->WaitForLine("ready")) << "the driver did not start\n" << session_->Transcript();
    for (const WindowCase* w : {&kMain, &kDialog, &kBox}) {
      const auto id = session_->X().FindWindow(w->title);
      ASSERT_TRUE(id) << w->title << " never showed"
                      << "\n"
                      << session_->Transcript();
      ids_[w->title] = *id;
      // Waiting for the first Expose of every window keeps start-up events from mixing with those
      // a test provokes, and means painting has been asked for before a screenshot is taken.
      ASSERT_TRUE(session_->WaitForLine("Expose '" + w->title)) << session_->Transcript();
    }
  }

  XSession& X() { return session_->X(); }
  // at() throws for a window that SetUp has not recorded, instead of handing an empty id to a
  // tool.
  std::string Id(const WindowCase& w) { return ids_.at(w.title); }
  // Asks xprop for just the named properties. A property the window lacks still gives a line,
  // ending in "not found", which the tests use to prove absence.
  std::string Props(const WindowCase& w, const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xprop", "-id", Id(w)};
    argv.insert(argv.end(), names.begin(), names.end());
    return X().Tool(argv).output;
  }
  std::string Geometry(const WindowCase& w) { return X().Tool({"xwininfo", "-id", Id(w)}).output; }
  // The number of lines printed so far, used as the starting point for later searches. Take it
  // before sending input: taken afterwards, it could already lie past the line the test waits for.
  std::size_t Mark() const { return session_->Lines().size(); }
  // Keyboard input from xdotool goes to the focused window, so tests that send keys call this
  // first. The assertion returns from this helper only, not from the calling test.
  void Activate(const WindowCase& w) {
    ASSERT_TRUE(X().Activate(Id(w))) << w.title << " never became active";
  }

  std::unique_ptr<DriverSession> session_;
  std::map<std::string, std::string> ids_;
};

TEST_F(NativeBackendOnX, WindowsHaveTheirClientSizeCaptionIconAndKind) {
  // xprop prints the owner's window id in hexadecimal, so the main window's id is brought into
  // that form before the comparison.
  const std::string mainHex = Hex(Id(kMain));
  for (const WindowCase* w : {&kMain, &kDialog, &kBox}) {
    SCOPED_TRACE(w->title);
    const std::string geometry = Geometry(*w);
    EXPECT_EQ(Field(geometry, "Width:"), w->width);
    EXPECT_EQ(Field(geometry, "Height:"), w->height);

    const std::string props = Props(*w, {"_NET_WM_NAME", "WM_TRANSIENT_FOR", "_NET_WM_STATE",
                                         "_MOTIF_WM_HINTS", "WM_NORMAL_HINTS", "_NET_WM_ICON"});
    EXPECT_THAT(props, HasSubstr("_NET_WM_NAME(UTF8_STRING) = \"" + w->title + "\""));
    EXPECT_THAT(props, HasSubstr("Icon (16 x 16)"));
    // Not resizable: the smallest and the largest size are the client size.
    const std::string size = std::to_string(w->width) + " by " + std::to_string(w->height);
    EXPECT_THAT(props, HasSubstr("minimum size: " + size));
    EXPECT_THAT(props, HasSubstr("maximum size: " + size));
    // Move and close, but no minimize or maximize, as functions and as buttons; the disabled box cannot
    // be closed meanwhile, and takes no keyboard focus.
    const bool disabled = w == &kBox;
    // The text is cut at this property because the ones printed before it can hold numbers too.
    // The opening parenthesis matches only a property that is set. Of the values, index 0 holds
    // the flags, 1 the functions and 2 the decorations.
    const auto motif = Numbers(props.substr(props.find("_MOTIF_WM_HINTS(")));
    ASSERT_GE(motif.size(), 3u) << props;
    // In the Motif hints 4 is move, 8 minimize, 16 maximize and 32 close. The mask leaves other
    // bits unchecked; an enabled window must give 4 + 32 = 36, the disabled box 4.
    EXPECT_EQ(motif[1] & (4 | 8 | 16 | 32), disabled ? 4 : 4 | 32) << "functions";
    // Among the decorations the bits differ from those of the functions: 32 is the minimize button
    // and 64 the maximize button.
    EXPECT_EQ(motif[2] & (32 | 64), 0) << "decorations";
    EXPECT_THAT(Props(*w, {"WM_HINTS"}), HasSubstr(disabled ? "input focus: False" : "input focus: True"));
    if (w->owned) {
      EXPECT_THAT(props, HasSubstr("WM_TRANSIENT_FOR(WINDOW): window id # " + mainHex));
      EXPECT_THAT(props, HasSubstr("_NET_WM_STATE_SKIP_TASKBAR"));
    } else {
      EXPECT_THAT(props, HasSubstr("WM_TRANSIENT_FOR:  not found"));
      EXPECT_THAT(props, Not(HasSubstr("SKIP_TASKBAR")));
    }
  }
}

TEST_F(NativeBackendOnX, FrameExtentsAreReportedAndPositionsAreOuter) {
  // The driver moves the main window again once its frame is known, so its frame sits at the place.
  const auto frameLine = session_->WaitForLine("frame 'E2E Main'");
  ASSERT_TRUE(frameLine) << session_->Transcript();
  // Reading starts after the title's closing quote, otherwise the 2 in "E2E" would count as a
  // number and the size check below would fail.
  const auto reported = Numbers(frameLine->substr(frameLine->find("' ")));
  const auto extents = Numbers(Props(kMain, {"_NET_FRAME_EXTENTS"}));  // left, right, top, bottom
  ASSERT_EQ(reported.size(), 4u);
  ASSERT_EQ(extents.size(), 4u);
  // The driver reports left, top, right, bottom, while the X property holds left, right, top,
  // bottom, hence the index order 0, 2, 1, 3. Extents of 1, 2, 20, 5 would have to be reported as
  // 1, 20, 2, 5.
  EXPECT_EQ(reported, (std::vector<long>{extents[0], extents[2], extents[1], extents[3]}));
  EXPECT_GT(extents[2], 0) << "openbox gives the window a caption bar";

  std::string geometry;
  // The window manager moves windows asynchronously, so the position is polled. xwininfo gives the
  // client area's corner: with a left extent of 1 and a top extent of 20 it must be at 101, 100
  // for an outer place of 100, 80.
  const bool placed = XSession::WaitFor([&] {
    geometry = Geometry(kMain);
    return Field(geometry, "Absolute upper-left X:") == kMainLeft + extents[0] &&
           Field(geometry, "Absolute upper-left Y:") == kMainTop + extents[2];
  });
  EXPECT_TRUE(placed) << "client area not at the outer place plus the frame\n" << geometry;
}

TEST_F(NativeBackendOnX, ScreenshotEqualsThePresentedPixels) {
  for (const WindowCase* w : {&kMain, &kDialog, &kBox}) {
    SCOPED_TRACE(w->title);
    const tk::Framebuffer expected = TestPattern(w->width, w->height);
    std::string mismatch;
    // The whole comparison is repeated until it succeeds or time runs out, since a window can be
    // captured before its pixels have arrived. After a timeout, mismatch holds the last difference
    // noted.
    const bool equal = XSession::WaitFor([&] {
      const ToolResult dump = X().Tool({"xwd", "-silent", "-id", Id(*w)});
      if (dump.exitCode != 0) return false;
      const XwdImage shot = ParseXwd(dump.output);
      if (shot.width != w->width || shot.height != w->height) {
        mismatch = "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
        return false;
      }
      for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
          if (shot.Pixel(x, y) != expected.Pixel(x, y)) {
            mismatch = "first difference at " + std::to_string(x) + "," + std::to_string(y);
            return false;
          }
        }
      }
      return true;
    });
    EXPECT_TRUE(equal) << mismatch;
  }
}

TEST_F(NativeBackendOnX, ClicksArriveInClientCoordinatesExceptOnADisabledWindow) {
  struct Click {
    // X numbers the buttons 1 left, 2 middle, 3 right; the driver's lines use 0 left, 1 right, 2
    // middle, so 3 is expected as 1 and 2 as 2.
    int x, y, xButton;
    std::string expected;
  };
  // The second and third clicks hit the corners of the 160 by 120 client area, where an offset by
  // the frame or by one pixel would show.
  const std::vector<Click> clicks{
      {10, 20, 1, "x=10 y=20 button=0"},
      {159, 119, 3, "x=159 y=119 button=1"},
      {0, 0, 2, "x=0 y=0 button=2"},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.expected);
    // First on the disabled box, then on the main window: the box's click, if it came, would come first.
    const std::size_t mark = Mark();
    const std::string button = std::to_string(c.xButton);
    ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", Id(kBox), "50", "30", "click", button}).exitCode,
              0);
    ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", Id(kMain), std::to_string(c.x),
                        std::to_string(c.y), "click", button})
                  .exitCode,
              0);
    EXPECT_TRUE(session_->WaitForLine("MouseDown 'E2E Main' " + c.expected, mark)) << session_->Transcript();
    EXPECT_TRUE(session_->WaitForLine("MouseUp 'E2E Main' " + c.expected, mark)) << session_->Transcript();
    // Checking for absence is meaningful only here, after the main window's later click has been
    // seen; checked sooner, the box's lines might merely be late.
    EXPECT_TRUE(session_->LinesWith("MouseDown 'E2E Box'", mark).empty()) << session_->Transcript();
    EXPECT_TRUE(session_->LinesWith("MouseUp 'E2E Box'", mark).empty()) << session_->Transcript();
  }
}

TEST_F(NativeBackendOnX, EachWheelNotchArrivesOnceWithItsDirection) {
  const std::size_t mark = Mark();
  // Buttons 4 and 5 are the wheel turned away from the user and towards them; the disabled box gets none.
  ASSERT_EQ(X().Tool({"xdotool", "mousemove", "--window", Id(kBox), "50", "30", "click", "5"}).exitCode, 0);
  // Over the main window this turns the wheel by 5, 4, 5, 5, then left-clicks at 1,1. That click
  // marks the end: once its MouseUp is printed, the notches before it have been reported too.
  ASSERT_EQ(X().Tool({"xdotool",   "mousemove", "--window", Id(kMain), "30",       "40",    "click",
                      "5",         "click",     "4",        "click",   "--repeat", "2",     "5",
                      "mousemove", "--window",  Id(kMain),  "1",       "1",        "click", "1"})
                .exitCode,
            0);
  ASSERT_TRUE(session_->WaitForLine("MouseUp 'E2E Main' x=1 y=1", mark)) << session_->Transcript();
  std::vector<std::string> wheel;
  // The text before the first quote is dropped, leaving the window's title and the event's values
  // for an exact comparison.
  for (const std::string& line : session_->LinesWith("MouseWheel", mark))
    wheel.push_back(line.substr(line.find('\'')));
  const std::string at = "'E2E Main' x=30 y=40 button=0 key=0 shift=0 wheel=";
  // Button 5 gives -1 and button 4 gives 1. Comparing the whole list also catches a notch reported
  // twice, lost or out of order.
  EXPECT_EQ(wheel, (std::vector<std::string>{at + "-1", at + "1", at + "-1", at + "-1"}));
  // The closing click at x=1 does not match this search, so only a press made at the wheel's
  // position would.
  EXPECT_TRUE(session_->LinesWith("MouseDown 'E2E Main' x=30", mark).empty()) << "a notch is no click";
}

TEST_F(NativeBackendOnX, KeysArriveAsVirtualKeysWithTheirShiftState) {
  struct Key {
    std::string xName;
    int vk;
    int shift;  // 1 Shift, 2 Alt, 4 Ctrl
  };
  const std::vector<Key> keys{
      {"a", 'A', 0},       {"shift+a", 'A', 1},   {"ctrl+b", 'B', 4}, {"alt+c", 'C', 2},
      {"Return", 0x0D, 0}, {"KP_Enter", 0x0D, 0}, {"Tab", 0x09, 0},   {"shift+Tab", 0x09, 1},
      {"space", 0x20, 0},  {"Escape", 0x1B, 0},   {"Left", 0x25, 0},  {"Up", 0x26, 0},
      {"Right", 0x27, 0},  {"Down", 0x28, 0},     {"5", '5', 0},
  };
  Activate(kMain);
  const std::size_t mark = Mark();
  std::vector<std::string> argv{"xdotool", "key", "--delay", "20"};
  for (const Key& k : keys)
    argv.push_back(k.xName);
  ASSERT_EQ(X().Tool(argv).exitCode, 0);
  // 53 is the code of '5', the last key in the list, so its release shows that all keys have been
  // handled. If another key is put last, this line must change with it.
  ASSERT_TRUE(session_->WaitForLine("KeyUp 'E2E Main' x=0 y=0 button=0 key=53", mark))
      << session_->Transcript();

  std::vector<std::string> expected;
  for (const Key& k : keys) {
    expected.push_back("key=" + std::to_string(k.vk) + " shift=" + std::to_string(k.shift));
  }
  std::vector<std::string> got;
  for (const std::string& line : session_->LinesWith("KeyDown 'E2E Main'", mark)) {
    const long vk = Field(line, "key=");
    // "shift+a" also presses Shift itself, which gives a KeyDown of its own with 0x10; Alt is 0x12
    // and Ctrl 0x11. They are left out so that each entry in keys matches one line.
    if (vk == 0x10 || vk == 0x11 || vk == 0x12) continue;  // the modifier keys themselves
    got.push_back(line.substr(line.find("key=")));
  }
  EXPECT_EQ(got, expected);
}

TEST_F(NativeBackendOnX, WindowManagerCloseRequestsReachTheirWindow) {
  std::size_t mark = Mark();
  // With -i wmctrl takes the window by id instead of by title, and -c asks it to close without
  // killing its client.
  ASSERT_EQ(X().Tool({"wmctrl", "-i", "-c", Id(kDialog)}).exitCode, 0);
  EXPECT_TRUE(session_->WaitForLine("CloseRequest 'E2E Dialog'", mark)) << session_->Transcript();
  EXPECT_TRUE(session_->LinesWith("CloseRequest 'E2E Main'", mark).empty());

  // Alt+F4 is openbox's close binding.
  Activate(kMain);
  // A new mark, so that only a close request made by the key press counts.
  mark = Mark();
  ASSERT_EQ(X().Tool({"xdotool", "key", "alt+F4"}).exitCode, 0);
  EXPECT_TRUE(session_->WaitForLine("CloseRequest 'E2E Main'", mark)) << session_->Transcript();
  // Closing the main window must also end the driver, with exit code 0; the dialog's request above
  // must not have ended it, or Alt+F4 would have nothing to reach.
  EXPECT_EQ(session_->Program().Wait(10s), 0);
}

TEST_F(NativeBackendOnX, InterruptBecomesAQuitRequest) {
  const std::size_t mark = Mark();
  kill(session_->Program().Pid(), SIGINT);
  EXPECT_TRUE(session_->WaitForLine("Quit", mark)) << session_->Transcript();
  EXPECT_EQ(session_->Program().Wait(10s), 0);
}

TEST_F(NativeBackendOnX, DraggingTheCaptionReportsTheNewOuterPlace) {
  const auto frameLine = session_->WaitForLine("frame 'E2E Main'");
  ASSERT_TRUE(frameLine);
  const auto extents = Numbers(Props(kMain, {"_NET_FRAME_EXTENTS"}));
  ASSERT_EQ(extents.size(), 4u);
  // The grab point is worked out from the final place, so the drag must wait until the driver's
  // second move has taken effect.
  ASSERT_TRUE(XSession::WaitFor(
      [&] { return Field(Geometry(kMain), "Absolute upper-left X:") == kMainLeft + extents[0]; }));
  // Taken after the window has settled, so that a Moved line from start-up cannot pass for the
  // result of the drag.
  const std::size_t mark = Mark();
  // Grab the caption bar well inside its buttons and drag it by (60, 40) in small steps.
  const int grabX = kMainLeft + extents[0] + 40;
  // Half the top extent is the middle of the caption's height: with an extent of 20 the grab is at
  // y = 80 + 10 = 90.
  const int grabY = kMainTop + static_cast<int>(extents[2]) / 2;
  std::vector<std::string> argv{"xdotool",   "mousemove", std::to_string(grabX), std::to_string(grabY),
                                "mousedown", "1"};
  // Ten steps of 6 and 4 pixels add up to 60 and 40. The short sleeps let the window manager see a
  // movement and not one jump.
  for (int step = 1; step <= 10; ++step) {
    for (const std::string& a :
         {std::string("mousemove"), std::to_string(grabX + 6 * step), std::to_string(grabY + 4 * step),
          std::string("sleep"), std::string("0.02")}) {
      argv.push_back(a);
    }
  }
  argv.insert(argv.end(), {"mouseup", "1"});
  ASSERT_EQ(X().Tool(argv).exitCode, 0);
  // The outer corner must end at 160, 120. The space at the end keeps y=120 from matching a longer
  // number such as 1200.
  const std::string expected =
      "Moved 'E2E Main' x=" + std::to_string(kMainLeft + 60) + " y=" + std::to_string(kMainTop + 40) + " ";
  EXPECT_TRUE(session_->WaitForLine(expected, mark)) << session_->Transcript();
}

TEST_F(NativeBackendOnX, AnIdleProgramDoesNotWakeUp) {
  // Let the start-up settle: the main window is active once the window manager is done with it.
  ASSERT_TRUE(session_->WaitForLine("Activated 'E2E Main'")) << session_->Transcript();
  // Events that follow activation get half a second to pass, so they are not counted as idle
  // wake-ups.
  std::this_thread::sleep_for(500ms);
  const long wakeups = WakeupsOver(session_->Program().Pid(), 5s);
  RecordProperty("idle_wakeups_in_5s", static_cast<int>(wakeups));
  std::printf("wake-ups over 5 idle seconds: %ld\n", wakeups);
  EXPECT_LE(wakeups, 2) << "the loop wakes up while idle";
}

TEST_F(NativeBackendOnX, TimerWaitsSleepUntilTheirDeadline) {
  Activate(kMain);
  const std::size_t mark = Mark();
  ASSERT_EQ(X().Tool({"xdotool", "key", "t"}).exitCode, 0);
  // The key t starts the driver's run of timer waits, and this line comes at its hundredth tick
  // with the wake-ups counted. The limit of 130 below thus leaves 30 beyond one for each tick.
  const auto line = session_->WaitForLine("ticked 100", mark, 20s);
  ASSERT_TRUE(line) << session_->Transcript();
  std::printf("%s\n", line->c_str());
  // One wake-up a deadline, and a few for the key's own events; a loop that polled would wake hundreds
  // of times more.
  EXPECT_LE(Field(*line, "wakeups="), 130) << *line;
}

}  // namespace
}  // namespace e2e
