// The Win32 backend against the real window manager of the system it runs on (Wine in CI): window
// styles and sizes, presenting and repainting, input and closing as the toolkit sees them, and waits.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/backends/win32/Win32Backend.h"
#include "toolkit/core/Exception.h"

namespace {

using namespace std::chrono_literals;
using tk::BackendEvent;

// Each test gets a new backend and plays the system's part: it finds the native window by its
// title, posts or sends real messages to it, and reads back what the backend reports. Drain and
// First also let the backend handle waiting system messages, so tests call them before looking at
// painted pixels.
class Win32BackendTest : public ::testing::Test {
 protected:
  void SetUp() override { backend_ = tk::CreateWin32Backend(); }

  // Returns the toolkit's handle; a test that needs the HWND asks Native for the same title. An
  // owner of 0 means none, and the default client size of 169 by 345 is what several expectations
  // below rely on.
  tk::WindowHandle Make(const std::string& title, tk::WindowKind kind = tk::WindowKind::Main,
                        tk::WindowHandle owner = 0, int width = 169, int height = 345) {
    tk::WindowDesc desc;
    desc.kind = kind;
    desc.owner = owner;
    desc.title = title;
    desc.clientWidth = width;
    desc.clientHeight = height;
    return backend_->NewWindow(desc);
  }

  // Searches the system's top-level windows by class and title, so a test must give its windows
  // different titles. The characters are widened one by one, which suits ASCII titles but not
  // UTF-8 beyond them.
  static HWND Native(const std::string& title) {
    return FindWindowW(L"MorvelloForm", std::wstring(title.begin(), title.end()).c_str());
  }

  // Events until the queue has been quiet for a moment (the window manager answers asynchronously).
  std::vector<BackendEvent> Drain() {
    std::vector<BackendEvent> events;
    // The deadline is set anew for each wait, so the loop ends after 50 ms without an event, not
    // 50 ms after it began.
    while (auto event = backend_->WaitEvent(backend_->Now() + 50ms))
      events.push_back(*event);
    return events;
  }

  // Drains the whole queue before searching it: events of other types, and later ones of this
  // type, are gone afterwards. A test that needs two events from one action should use Drain.
  std::optional<BackendEvent> First(BackendEvent::Type type) {
    for (const BackendEvent& e : Drain())
      if (e.type == type) return e;
    return std::nullopt;
  }

  // Work for the system's own loops that counts its runs and asks again in 10 ms.
  void CountNestedLoopWork(int& runs) {
    // The work keeps a reference to the caller's counter, so the counter has to outlive the last
    // run. The time returned is when the work wants to run next.
    backend_->SetNestedLoopWork([this, &runs]() -> std::optional<tk::TimePoint> {
      ++runs;
      return backend_->Now() + 10ms;
    });
  }

  std::unique_ptr<tk::Backend> backend_;
};

TEST_F(Win32BackendTest, ClientAreaIsExactlyTheAskedSizeAndTheFrameIsWhatSurroundsIt) {
  const tk::WindowHandle window = Make("Exact size");
  HWND hwnd = Native("Exact size");
  ASSERT_NE(hwnd, nullptr);
  RECT client;
  GetClientRect(hwnd, &client);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  EXPECT_EQ(client.right, 169);
  EXPECT_EQ(client.bottom, 345);

  backend_->MoveWindow(window, {100, 80});
  EXPECT_EQ(backend_->WindowPosition(window), (tk::TPoint{100, 80}));
  RECT outer;
  GetWindowRect(hwnd, &outer);
  POINT origin{0, 0};
  // The client's corner in screen coordinates, the same ones GetWindowRect uses, so the
  // differences below are the frame's thickness on each side. If the outer right edge were at 272,
  // say, and the origin at 100, the right border would be 272 - 100 - 169 = 3.
  ClientToScreen(hwnd, &origin);
  const tk::FrameExtents frame = backend_->WindowFrame(window);
  EXPECT_EQ(frame.left, origin.x - outer.left);
  EXPECT_EQ(frame.top, origin.y - outer.top);
  EXPECT_EQ(frame.right, outer.right - origin.x - 169);
  EXPECT_EQ(frame.bottom, outer.bottom - origin.y - 345);
  // The top includes the caption, so it must be thicker than the bottom, whatever sizes the
  // system's theme uses.
  EXPECT_GT(frame.top, frame.bottom) << "a caption bar";
}

// The system greys the window menu's Minimize, Maximize and Size from these styles.
TEST_F(Win32BackendTest, MainWindowHasOnlyTheCloseBoxAndAFixedFrame) {
  Make("Boxes");
  HWND hwnd = Native("Boxes");
  ASSERT_NE(hwnd, nullptr);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the frame cannot be dragged to resize the window";
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "a taskbar button";
}

TEST_F(Win32BackendTest, DialogsAndBoxesAreOwnedWithoutTaskbarButtons) {
  const tk::WindowHandle main = Make("Owner");
  Make("Owned dialog", tk::WindowKind::Dialog, main, 300, 200);
  Make("Owned box", tk::WindowKind::ModalBox, main, 200, 100);
  for (const char* title : {"Owned dialog", "Owned box"}) {
    HWND hwnd = Native(title);
    ASSERT_NE(hwnd, nullptr) << title;
    // Ownership keeps these windows above their owner and, without WS_EX_APPWINDOW, off the
    // taskbar.
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), Native("Owner")) << title;
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW) << title;
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) << title;
  }
}

// A box over no window of the program (an error at start-up) stands for it on the taskbar.
TEST_F(Win32BackendTest, ABoxWithoutAnOwnerHasATaskbarButton) {
  Make("Lone box", tk::WindowKind::ModalBox, 0, 200, 100);
  HWND hwnd = Native("Lone box");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

// The main window's menu greys Minimize and Maximize; a dialog's holds Move and Close; a box that must
// be answered keeps its close box and menu, with Close greyed.
TEST_F(Win32BackendTest, WindowMenusHoldWhatEachKindOffers) {
  const tk::WindowHandle main = Make("Menu main");
  Make("Menu dialog", tk::WindowKind::Dialog, main, 300, 200);
  // Built by hand because Make has no parameter for the close box.
  tk::WindowDesc question;
  question.kind = tk::WindowKind::ModalBox;
  question.owner = main;
  question.title = "Menu question";
  question.clientWidth = 200;
  question.clientHeight = 100;
  question.closeBox = false;
  backend_->NewWindow(question);
  // What GetMenuState returns for a command the menu does not hold. It has all bits set, MF_GRAYED
  // among them, so a missing item would pass for a greyed one.
  constexpr UINT kAbsent = 0xFFFFFFFF;
  const auto state = [](const char* title, UINT command) {
    // FALSE fetches the window's own copy of the menu as it stands; TRUE would reset it to the
    // system's default and lose the backend's changes.
    return GetMenuState(GetSystemMenu(Native(title), FALSE), command, MF_BYCOMMAND);
  };
  EXPECT_TRUE(state("Menu main", SC_MINIMIZE) & MF_GRAYED);
  EXPECT_TRUE(state("Menu main", SC_MAXIMIZE) & MF_GRAYED);
  EXPECT_FALSE(state("Menu main", SC_CLOSE) & MF_GRAYED);
  for (const char* title : {"Menu dialog", "Menu question"}) {
    SCOPED_TRACE(title);
    ASSERT_TRUE(GetWindowLongW(Native(title), GWL_STYLE) & WS_SYSMENU);
    for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
      EXPECT_EQ(state(title, command), kAbsent) << command;
    EXPECT_NE(state(title, SC_MOVE), kAbsent);
    EXPECT_FALSE(state(title, SC_MOVE) & MF_GRAYED);
    // Shown to be present first, so the two checks after the loop speak of a real item and not of
    // kAbsent's bits.
    EXPECT_NE(state(title, SC_CLOSE), kAbsent);
  }
  EXPECT_FALSE(state("Menu dialog", SC_CLOSE) & MF_GRAYED);
  EXPECT_TRUE(state("Menu question", SC_CLOSE) & MF_GRAYED) << "its close box is there and disabled";
}

TEST_F(Win32BackendTest, TitleAndIconReachTheWindow) {
  tk::ImageData icon;
  // A plain green square with a mask of zeros. One 32 by 32 image has to serve both icon sizes
  // asked for below.
  icon.width = icon.height = 32;
  icon.rgb.assign(32 * 32, 0x00FF00);
  icon.mask.assign(32 * 32, 0);
  tk::WindowDesc desc;
  desc.title = "Before";
  desc.clientWidth = desc.clientHeight = 50;
  desc.icon = &icon;
  const tk::WindowHandle window = backend_->NewWindow(desc);
  HWND hwnd = Native("Before");
  ASSERT_NE(hwnd, nullptr);
  // A window without an icon of that size answers 0; otherwise the answer is the icon's handle.
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);

  // The two bytes C3 A9 are one character in UTF-8 and must arrive as the single wide character
  // U+00E9. The HWND was looked up before, as the old title no longer finds the window.
  backend_->SetWindowTitle(window, "Stretch \xC3\xA9");  // UTF-8
  wchar_t text[32] = {};
  GetWindowTextW(hwnd, text, 32);
  EXPECT_EQ(std::wstring(text), L"Stretch \u00E9");
}

// An unknown handle is the toolkit's own fault: the same failure as on every other backend, which the
// message loop lets through.
TEST_F(Win32BackendTest, AHandleThatIsGoneRaisesTheBackendFailureEverywhere) {
  const tk::WindowHandle gone = Make("Gone");
  // From here on `gone` is a handle that was valid once, and the calls listed below must refuse it
  // instead of acting on nothing.
  backend_->DestroyWindow(gone);
  const tk::Framebuffer pixels(10, 10);
  const tk::TRect dirty{0, 0, 10, 10};
  // Wrapped in functions so that the loop makes the calls inside EXPECT_THROW, with the name to
  // tell which one failed. A second DestroyWindow and a new window with a destroyed owner are
  // refused in the same way.
  const std::pair<const char*, std::function<void()>> kCalls[] = {
      {"ShowWindow", [&] { backend_->ShowWindow(gone); }},
      {"HideWindow", [&] { backend_->HideWindow(gone); }},
      {"ActivateWindow", [&] { backend_->ActivateWindow(gone); }},
      {"SetWindowEnabled", [&] { backend_->SetWindowEnabled(gone, false); }},
      {"SetWindowTitle", [&] { backend_->SetWindowTitle(gone, "x"); }},
      {"MoveWindow",
       [&] {
         backend_->MoveWindow(gone, {0, 0});
       }},
      {"WindowPosition", [&] { backend_->WindowPosition(gone); }},
      {"WindowFrame", [&] { backend_->WindowFrame(gone); }},
      {"CentreWindow",
       [&] {
         backend_->CentreWindow(gone, {10, 10});
       }},
      {"Present",
       [&] {
         backend_->Present(gone, pixels, {&dirty, 1});
       }},
      {"DestroyWindow", [&] { backend_->DestroyWindow(gone); }},
      {"an owner that is gone", [&] { Make("Owned", tk::WindowKind::Dialog, gone); }},
  };
  for (const auto& [what, call] : kCalls)
    EXPECT_THROW(call(), tk::EBackendFailure) << what;
}

// Reads what is really on the window, in client coordinates. A COLORREF holds red in its lowest
// byte while the framebuffer's colours hold it in the highest, so callers compare with RGB(...)
// and not with the framebuffer's number.
COLORREF ScreenPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

TEST_F(Win32BackendTest, PresentCopiesOnlyTheDirtyRectanglesAndRepaintingComesFromTheFramebuffer) {
  const tk::WindowHandle window = Make("Pixels", tk::WindowKind::Main, 0, 169, 48);
  HWND hwnd = Native("Pixels");
  backend_->ShowWindow(window);
  // Lets the window appear and its first paint requests pass before anything is presented, so they
  // cannot mix with the later checks.
  Drain();
  tk::Framebuffer pixels(169, 48, 0x000080);
  backend_->Present(window, pixels, std::vector<tk::TRect>{{0, 0, 169, 48}});
  // A red block over x 30 to 39 and y 10 to 19, which is the rectangle {30, 10, 40, 20} presented
  // below, as right and bottom are exclusive.
  for (int y = 10; y < 20; ++y)
    for (int x = 30; x < 40; ++x)
      pixels.SetPixel(x, y, 0xFF0000);
  pixels.SetPixel(5, 5, 0x00FF00);  // changed, but outside the rectangle presented next
  backend_->Present(window, pixels, std::vector<tk::TRect>{{30, 10, 40, 20}});
  EXPECT_EQ(ScreenPixel(hwnd, 30, 10), RGB(0xFF, 0, 0)) << "the dirty rectangle's top-left";
  EXPECT_EQ(ScreenPixel(hwnd, 39, 19), RGB(0xFF, 0, 0)) << "its bottom-right";
  // (40, 20) is the first point beyond the exclusive corner and keeps the blue of the first
  // Present.
  EXPECT_EQ(ScreenPixel(hwnd, 40, 20), RGB(0, 0, 0x80)) << "just outside it";
  EXPECT_EQ(ScreenPixel(hwnd, 5, 5), RGB(0, 0, 0x80)) << "outside every dirty rectangle";

  // Something else paints over the window; the system asks for it back.
  HDC dc = GetDC(hwnd);
  RECT all{0, 0, 169, 48};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(hwnd, dc);
  // Marks the whole client as needing paint; the WM_PAINT that follows is handled while Drain
  // waits.
  InvalidateRect(hwnd, nullptr, TRUE);
  const auto events = Drain();
  EXPECT_EQ(ScreenPixel(hwnd, 35, 15), RGB(0xFF, 0, 0));
  // This pixel turned green before the second Present but lay outside its rectangle, so it stayed
  // blue on screen. The repaint brings it out, as it takes the framebuffer's contents and not a
  // record of what was last drawn.
  EXPECT_EQ(ScreenPixel(hwnd, 5, 5), RGB(0, 0xFF, 0)) << "the framebuffer as it is now";
  for (const BackendEvent& e : events)
    EXPECT_NE(e.type, BackendEvent::Type::Expose) << "a presented window repaints itself";
}

TEST_F(Win32BackendTest, AWindowNeverPresentedAsksTheToolkitToPaint) {
  const tk::WindowHandle window = Make("Unpainted", tk::WindowKind::Main, 0, 169, 100);
  backend_->ShowWindow(window);
  const auto expose = First(BackendEvent::Type::Expose);
  ASSERT_TRUE(expose);
  EXPECT_EQ(expose->window, window);
  // With no pixels to repaint from, the backend passes the request on, and the area is the
  // client's full size in client pixels.
  EXPECT_EQ(expose->area, (tk::TRect{0, 0, 169, 100}));
}

// Started maximized, the window is larger than its pixels; the rest shows the window's colour from the
// first paint on, before the toolkit has presented anything.
TEST_F(Win32BackendTest, TheAreaBeyondTheClientSizeIsFilledEvenBeforeTheFirstPresent) {
  const tk::WindowHandle window = Make("Larger", tk::WindowKind::Main, 0, 169, 100);
  HWND hwnd = Native("Larger");
  backend_->ShowWindow(window);
  // Enlarges the native window directly, as the system would, while the toolkit still counts on a
  // client of 169 by 100. The 400 by 300 includes the frame.
  SetWindowPos(hwnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(hwnd, nullptr, FALSE);
  Drain();
  const std::uint32_t face = tk::WindowDesc().color;
  // Splits the default window colour, 0xRRGGBB, into its bytes; the shifts bind tighter than the
  // masks.
  const COLORREF expected = RGB(face >> 16 & 0xFF, face >> 8 & 0xFF, face & 0xFF);
  // x = 200 lies right of the 169 columns and, in the next check, y = 150 lies below the 100 rows;
  // neither point is covered by the toolkit's pixels.
  EXPECT_EQ(ScreenPixel(hwnd, 200, 50), expected) << "right of the client size";
  EXPECT_EQ(ScreenPixel(hwnd, 50, 150), expected) << "below it";
}

TEST_F(Win32BackendTest, WheelNotchesArriveInClientPixelsAndPartsOfANotchAddUp) {
  const tk::WindowHandle window = Make("Wheel");
  HWND hwnd = Native("Wheel");
  POINT at{12, 34};
  // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages. The point is
  // converted here, and the backend must convert it back to (12, 34).
  ClientToScreen(hwnd, &at);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  // The turn sits in the high word as a signed number: one notch towards the user is -120, stored
  // as 0xFF88, and must come out as -1. The low word holds the modifier keys.
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA)), where);
  auto wheel = First(BackendEvent::Type::MouseWheel);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->window, window);
  EXPECT_EQ(wheel->wheel, -1) << "towards the user";
  EXPECT_EQ(wheel->x, 12);
  EXPECT_EQ(wheel->y, 34);
  EXPECT_EQ(wheel->shift, tk::ssShift);
  // 60 of the 120 units of a notch: no event yet, but the backend keeps the remainder.
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), where);
  EXPECT_FALSE(First(BackendEvent::Type::MouseWheel)) << "half a notch is not yet one";
  // 60 + 240 = 300 units, and the 60 kept from before make 360, which is exactly 3 notches in one
  // event. Without the remainder it would be 2.
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2 + 2 * WHEEL_DELTA), where);
  wheel = First(BackendEvent::Type::MouseWheel);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->wheel, 3);
}

TEST_F(Win32BackendTest, MouseMessagesArriveInClientPixelsWithTheirButton) {
  const tk::WindowHandle window = Make("Mouse");
  HWND hwnd = Native("Mouse");
  struct Case {
    UINT message;
    BackendEvent::Type type;
    tk::TMouseButton button;
  };
  // Covers the three buttons and both directions between them, and one case with Shift, so a
  // modifier that stuck or was invented would show in the others.
  for (const Case& c : {Case{WM_LBUTTONDOWN, BackendEvent::Type::MouseDown, tk::TMouseButton::mbLeft},
                        Case{WM_LBUTTONUP, BackendEvent::Type::MouseUp, tk::TMouseButton::mbLeft},
                        Case{WM_RBUTTONDOWN, BackendEvent::Type::MouseDown, tk::TMouseButton::mbRight},
                        Case{WM_MBUTTONUP, BackendEvent::Type::MouseUp, tk::TMouseButton::mbMiddle}}) {
    // Button messages carry client coordinates already, so the point is passed without conversion.
    PostMessageW(hwnd, c.message, c.message == WM_LBUTTONDOWN ? MK_SHIFT : 0, MAKELPARAM(12, 34));
    const auto event = First(c.type);
    ASSERT_TRUE(event) << "message " << c.message;
    EXPECT_EQ(event->window, window);
    EXPECT_EQ(event->x, 12);
    EXPECT_EQ(event->y, 34);
    EXPECT_EQ(event->button, c.button);
    EXPECT_EQ(event->shift, c.message == WM_LBUTTONDOWN ? tk::ssShift : 0);
  }
  // Captured drags report points outside the window, left and above it, as negative.
  PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7));
  const auto move = First(BackendEvent::Type::MouseMove);
  ASSERT_TRUE(move);
  // The message packs -5 and -7 into 16-bit words as 0xFFFB and 0xFFF9; read as unsigned they
  // would arrive as 65531 and 65529.
  EXPECT_EQ(move->x, -5);
  EXPECT_EQ(move->y, -7);
}

TEST_F(Win32BackendTest, CloseMessagesAskTheToolkitAndLeaveTheWindowEvenWhenItIsDisabled) {
  const tk::WindowHandle window = Make("Closing");
  HWND hwnd = Native("Closing");
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(First(BackendEvent::Type::CloseRequest));
  // The default handling of WM_CLOSE would destroy the window; here it becomes a request and the
  // window stays until the toolkit destroys it.
  EXPECT_TRUE(IsWindow(hwnd)) << "the toolkit decides what closing means";

  // The taskbar's Close comes as the window menu's command, which the system's default handling would
  // drop for a disabled window.
  backend_->SetWindowEnabled(window, false);
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  // Sent while the window is still disabled, which is the point of this half: the request must
  // come through all the same.
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  const auto close = First(BackendEvent::Type::CloseRequest);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->window, window);
  backend_->SetWindowEnabled(window, true);
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(Win32BackendTest, WaitsEndAtTheDeadlineOrAtAMessageWhicheverComesFirst) {
  const tk::WindowHandle window = Make("Waiting");
  // Takes the events of creating the window, which would otherwise end the timed wait early.
  Drain();
  const tk::TimePoint deadline = backend_->Now() + 20ms;
  EXPECT_FALSE(backend_->WaitEvent(deadline));
  EXPECT_GE(backend_->Now(), deadline) << "never early";

  // With no deadline only a message ends the wait; one that is already queued ends it at once.
  PostMessageW(Native("Waiting"), WM_CLOSE, 0, 0);
  // The message must already be queued here, because a wait without a deadline would never return
  // if nothing came.
  const auto event = backend_->WaitEvent(std::nullopt);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, BackendEvent::Type::CloseRequest);
  EXPECT_EQ(event->window, window);
}

TEST_F(Win32BackendTest, TheSystemsOwnLoopsRunTheToolkitsDueWorkUntilTheyEnd) {
  Make("Dragged");
  HWND hwnd = Native("Dragged");
  Drain();
  // Declared before the work is installed, which writes to it from inside the message handling
  // below.
  int runs = 0;
  CountNestedLoopWork(runs);
  // What DefWindowProc does while the caption is dragged: announce it, then pump on its own.
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  // SendMessageW returns after the window has handled the message, so this first run took place
  // inside the call and not through a timer.
  EXPECT_EQ(runs, 1) << "at once when the loop begins";
  MSG msg;
  // Pumps with plain GetMessageW and DispatchMessageW instead of WaitEvent, as the system's own
  // loop does. The three further runs must therefore be driven by messages to the window, about 10
  // ms apart.
  while (runs < 4 && GetMessageW(&msg, nullptr, 0, 0) > 0)
    DispatchMessageW(&msg);
  EXPECT_EQ(runs, 4) << "again at each deadline the work returns";
  SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
  // After the loop the program's own loop takes over again; no stray timer keeps calling the work.
  Drain();
  // Counted after Drain, so a run that was already under way is not held against the backend. The
  // 40 ms wait covers four of the work's 10 ms intervals, enough for a leftover timer to show.
  const int after = runs;
  EXPECT_FALSE(backend_->WaitEvent(backend_->Now() + 40ms));
  EXPECT_EQ(runs, after);
}

// The window menu opened while the window is moved: the work goes on until the outer loop ends too.
TEST_F(Win32BackendTest, NestedSystemLoopsKeepTheWorkGoingUntilTheOutermostEnds) {
  Make("Nested");
  HWND hwnd = Native("Nested");
  Drain();
  int runs = 0;
  CountNestedLoopWork(runs);
  // Dispatches the timer's messages until the work has run `target` times, or gives up after a while.
  const auto pumpUntil = [&](int target) {
    // The limit keeps a backend whose timer has stopped from hanging the test; the checks on
    // `runs` then report it.
    const tk::TimePoint limit = backend_->Now() + 2s;
    while (runs < target && backend_->Now() < limit)
      backend_->WaitEvent(backend_->Now() + 5ms);
  };
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  // The menu loop opens inside the move loop and ends before it, so the backend has to keep track
  // of nesting: the first exit must not stop the work.
  SendMessageW(hwnd, WM_ENTERMENULOOP, 0, 0);
  pumpUntil(4);
  SendMessageW(hwnd, WM_EXITMENULOOP, 0, 0);
  const int afterInner = runs;
  // Two more runs after the inner loop's end rule out one late tick that was already queued when
  // it ended.
  pumpUntil(afterInner + 2);
  EXPECT_GE(runs, afterInner + 2) << "the move loop still runs";
  SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
  Drain();
  const int after = runs;
  EXPECT_FALSE(backend_->WaitEvent(backend_->Now() + 40ms));
  EXPECT_EQ(runs, after) << "no work once the outermost loop ended";
}

TEST_F(Win32BackendTest, AFailureInTheSystemsLoopIsRaisedOnceTheBackendIsBackInWaitEvent) {
  Make("Failing");
  HWND hwnd = Native("Failing");
  // Throws on its first run, which comes as soon as the loop is announced, while the window
  // procedure is still being called by the system. An exception must not pass through the system's
  // frames, so the backend holds it back.
  backend_->SetNestedLoopWork([]() -> std::optional<tk::TimePoint> { throw tk::EBackendFailure("lost"); });
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
  // The system's loop has already ended by now and the failure is still delivered. The deadline is
  // the present moment, so the test does not depend on waiting.
  EXPECT_THROW(backend_->WaitEvent(backend_->Now()), tk::EBackendFailure);
}

TEST_F(Win32BackendTest, TheUsersColoursFillTheRolesAndAChangeRepaintsEveryWindow) {
  const tk::WindowHandle window = Make("Colours");
  // Takes the events of creating the window, so an Expose found later comes from the change of
  // colours.
  Drain();
  struct Role {
    tk::SysColor role;
    int index;
  };
  const Role roles[] = {
      {tk::SysColor::BtnFace, COLOR_BTNFACE},
      {tk::SysColor::BtnShadow, COLOR_BTNSHADOW},
      {tk::SysColor::BtnHighlight, COLOR_BTNHIGHLIGHT},
      {tk::SysColor::DarkShadow, COLOR_3DDKSHADOW},
      {tk::SysColor::Window, COLOR_WINDOW},
      {tk::SysColor::WindowText, COLOR_WINDOWTEXT},
      {tk::SysColor::Highlight, COLOR_HIGHLIGHT},
      {tk::SysColor::HighlightText, COLOR_HIGHLIGHTTEXT},
      {tk::SysColor::GrayText, COLOR_GRAYTEXT},
      {tk::SysColor::BtnText, COLOR_BTNTEXT},
  };
  // A colour of its own for each role, so that two roles read from one index would show.
  std::vector<INT> indices;
  std::vector<COLORREF> colours;
  for (std::size_t i = 0; i < std::size(roles); ++i) {
    indices.push_back(roles[i].index);
    // Red grows by 1 and blue by 2 with each role: role 0 gets (0x10, 0x20, 0x30) and role 1 gets
    // (0x11, 0x20, 0x32). Red and blue also differ, so swapped channels would show.
    colours.push_back(RGB(0x10 + i, 0x20, 0x30 + 2 * i));
  }
  // SetSysColors changes the colours of the whole desktop session and not just of this program, so
  // the present ones are kept to be put back.
  std::vector<COLORREF> saved;
  for (INT index : indices)
    saved.push_back(GetSysColor(index));
  ASSERT_TRUE(SetSysColors(static_cast<int>(indices.size()), indices.data(), colours.data()));
  const auto events = Drain();
  // Read while the test colours are in force; after the next line the palette would show the
  // user's own again.
  const tk::Palette palette = backend_->SystemColors();
  // Restored before the checks, so a failed one cannot leave the desktop in the test's colours.
  SetSysColors(static_cast<int>(indices.size()), indices.data(), saved.data());
  // The palette holds 0xRRGGBB, the reverse byte order of a COLORREF, so role 1 is expected as
  // 0x112032.
  for (std::size_t i = 0; i < std::size(roles); ++i)
    EXPECT_EQ(palette[roles[i].role], (0x10u + i) << 16 | 0x20u << 8 | (0x30u + 2 * i)) << "role " << i;
  // Looks for a request covering the full client of 169 by 345, since a colour may have been used
  // anywhere in the window.
  const bool exposed = std::any_of(events.begin(), events.end(), [&](const BackendEvent& e) {
    return e.type == BackendEvent::Type::Expose && e.window == window && e.area == tk::TRect{0, 0, 169, 345};
  });
  EXPECT_TRUE(exposed) << "the window is painted again in the new colours";
}

}  // namespace
