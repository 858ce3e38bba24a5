// The Win32 backend at a whole-number factor: the override MORVELLO_SCALE, and a window that moves to
// a screen of another density (WM_DPICHANGED, as the system sends it to a per-monitor aware program).
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backends/win32/Win32Backend.h"

namespace {

using namespace std::chrono_literals;
using tk::BackendEvent;

// Each test calls Start first, because backend_ holds nothing until then. Tests make windows
// through the backend but measure them with plain Win32 calls on the native handle, so the
// backend's figures are checked against the system's and not against themselves.
class Win32ScalingTest : public ::testing::Test {
 protected:
  // The backend reads the override once, when it is made.
  void Start(const char* scale) {
    // The variable is set only around the creation. Setting it to an empty value removes it from
    // the environment on Windows, so no later test inherits the factor, and Start("") gives a
    // backend without an override.
    _putenv_s("MORVELLO_SCALE", scale);
    backend_ = tk::CreateWin32Backend();
    _putenv_s("MORVELLO_SCALE", "");
  }

  // Width and height are in the toolkit's pixels: at factor 2 the default 169 by 345 gives a
  // client area of 338 by 690.
  tk::WindowHandle Make(const std::string& title, int width = 169, int height = 345) {
    tk::WindowDesc desc;
    desc.title = title;
    desc.clientWidth = width;
    desc.clientHeight = height;
    return backend_->NewWindow(desc);
  }

  // Finds the window by class and title, so a title has to be unique on the desktop while its test
  // runs. Widening char by char is right for ASCII titles only.
  static HWND Native(const std::string& title) {
    return FindWindowW(L"MorvelloForm", std::wstring(title.begin(), title.end()).c_str());
  }

  static tk::TSize ClientSize(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    return {static_cast<int>(client.right), static_cast<int>(client.bottom)};
  }

  // The frame around the client area as the system drew it, in screen pixels.
  static tk::FrameExtents RealFrame(HWND hwnd) {
    RECT outer;
    GetWindowRect(hwnd, &outer);
    // The client area's corner in screen coordinates splits the outer rectangle: what lies before
    // it is the left and top frame, and what remains after the client size is the right and bottom
    // frame.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const tk::TSize client = ClientSize(hwnd);
    return {static_cast<int>(origin.x - outer.left), static_cast<int>(origin.y - outer.top),
            static_cast<int>(outer.right - origin.x - client.width),
            static_cast<int>(outer.bottom - origin.y - client.height)};
  }

  std::vector<BackendEvent> Drain() {
    std::vector<BackendEvent> events;
    // The deadline is taken anew for each call, so draining ends at the first 50 ms that bring no
    // event, not 50 ms after the start.
    while (auto event = backend_->WaitEvent(backend_->Now() + 50ms))
      events.push_back(*event);
    return events;
  }

  // The coordinates count from the client area's corner in screen pixels, so they are the
  // toolkit's times the factor.
  static COLORREF ScreenPixel(HWND hwnd, int x, int y) {
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
  }

  std::unique_ptr<tk::Backend> backend_;
};

TEST_F(Win32ScalingTest, AtTheOverridesFactorTheToolkitsFiguresAreHalfTheScreens) {
  Start("2");
  const tk::WindowHandle window = Make("Twice");
  HWND hwnd = Native("Twice");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(ClientSize(hwnd), (tk::TSize{338, 690}));
  EXPECT_EQ(backend_->WindowScale(window), 2);

  backend_->MoveWindow(window, {100, 80});
  RECT outer;
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.left, 200);
  EXPECT_EQ(outer.top, 160);
  EXPECT_EQ(backend_->WindowPosition(window), (tk::TPoint{100, 80}));

  const tk::FrameExtents real = RealFrame(hwnd);
  const tk::FrameExtents seen = backend_->WindowFrame(window);
  // Half a screen pixel cannot be told, so an odd frame gains one: 31 gives (31 + 1) / 2 = 16,
  // while an even 8 gives 9 / 2 = 4.
  EXPECT_EQ(seen.left, (real.left + 1) / 2) << "rounded up";
  EXPECT_EQ(seen.top, (real.top + 1) / 2);

  // Centred by the frame as drawn, not by a doubled one.
  backend_->CentreWindow(window, {169, 345});
  GetWindowRect(hwnd, &outer);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.left, (screenWidth - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (screenHeight - (outer.bottom - outer.top)) / 2);
}

TEST_F(Win32ScalingTest, PresentedPixelsBecomeBlocksAndRepaintsComeFromTheBlocks) {
  Start("3");
  const tk::WindowHandle window = Make("Blocks", 20, 10);
  HWND hwnd = Native("Blocks");
  backend_->ShowWindow(window);
  Drain();
  // The framebuffer's colours are written 0xRRGGBB, but a COLORREF keeps red in its low byte. The
  // expectations therefore go through RGB() and never compare the raw numbers.
  tk::Framebuffer pixels(20, 10, 0x000080);
  pixels.SetPixel(4, 2, 0xFF0000);
  backend_->Present(window, pixels, std::vector<tk::TRect>{{0, 0, 20, 10}});
  // At factor 3 pixel 4,2 covers screen columns 12 to 14 and rows 6 to 8. Two points inside are
  // read, then column 15, which belongs to pixel 5, and column 11, which belongs to pixel 3.
  for (const auto& [x, y] : {std::pair{12, 6}, {14, 8}})
    EXPECT_EQ(ScreenPixel(hwnd, x, y), RGB(0xFF, 0, 0)) << x << "," << y;
  EXPECT_EQ(ScreenPixel(hwnd, 15, 6), RGB(0, 0, 0x80)) << "the next block";
  EXPECT_EQ(ScreenPixel(hwnd, 11, 8), RGB(0, 0, 0x80)) << "the block before";

  pixels.SetPixel(19, 9, 0x00FF00);
  // Right and bottom are exclusive, so this area is the single pixel 19,9, drawn as columns 57 to
  // 59 and rows 27 to 29.
  backend_->Present(window, pixels, std::vector<tk::TRect>{{19, 9, 20, 10}});
  EXPECT_EQ(ScreenPixel(hwnd, 59, 29), RGB(0, 0xFF, 0)) << "the last screen pixel of the last block";

  HDC dc = GetDC(hwnd);
  RECT all{0, 0, 60, 30};
  // White is painted straight onto the window, behind the backend's back. No Present follows, so
  // colours found afterwards can only come from what the backend kept for its repaint.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(hwnd, dc);
  InvalidateRect(hwnd, nullptr, TRUE);
  Drain();
  EXPECT_EQ(ScreenPixel(hwnd, 13, 7), RGB(0xFF, 0, 0));
  EXPECT_EQ(ScreenPixel(hwnd, 57, 27), RGB(0, 0xFF, 0));
}

TEST_F(Win32ScalingTest, InputAndExposuresArriveInTheToolkitsPixels) {
  Start("2");
  const tk::WindowHandle window = Make("Input", 169, 100);
  HWND hwnd = Native("Input");
  backend_->ShowWindow(window);
  bool exposed = false;
  for (const BackendEvent& e : Drain())
    if (e.type == BackendEvent::Type::Expose) {
      exposed = true;
      EXPECT_EQ(e.area, (tk::TRect{0, 0, 169, 100}));
    }
  EXPECT_TRUE(exposed) << "a window never presented asks for its pixels";
  // Halving rounds down, also below zero: 25 becomes 12, and -3 becomes -2, where plain integer
  // division would give -1. Negative positions occur when the pointer is left of or above the
  // client area.
  const struct {
    int x, y, toolkitX, toolkitY;
  } points[] = {{25, 69, 12, 34}, {24, 68, 12, 34}, {-1, -3, -1, -2}};
  for (const auto& p : points) {
    // MAKELPARAM keeps 16 bits of each coordinate, so -1 travels as 0xFFFF and arrives right only
    // if the receiver reads it as signed.
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    std::optional<BackendEvent> move;
    for (const BackendEvent& e : Drain())
      if (e.type == BackendEvent::Type::MouseMove) move = e;
    ASSERT_TRUE(move);
    EXPECT_EQ(move->x, p.toolkitX) << p.x << "," << p.y;
    EXPECT_EQ(move->y, p.toolkitY) << p.x << "," << p.y;
  }
}

TEST_F(Win32ScalingTest, AWindowMovedToADenserScreenTakesItsFactor) {
  Start("");
  const tk::WindowHandle window = Make("Moving", 169, 100);
  HWND hwnd = Native("Moving");
  backend_->ShowWindow(window);
  Drain();
  const tk::TSize before = ClientSize(hwnd);
  tk::Framebuffer pixels(169, 100, 0x000080);
  pixels.SetPixel(168, 99, 0x00FF00);
  backend_->Present(window, pixels, std::vector<tk::TRect>{{0, 0, 169, 100}});

  // The system suggests a place and a size; the place is taken, the size is the factor's.
  const UINT dpi = 2 * GetDpiForWindow(hwnd);
  // The suggested 77 by 55 fits neither the old size nor the doubled one, so a backend that took
  // it would fail the client size check below.
  RECT suggested{40, 50, 40 + 77, 50 + 55};
  // SendMessageW returns after the window has handled the message, so size and place can be
  // checked without draining first.
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(before, (tk::TSize{169, 100}));
  EXPECT_EQ(ClientSize(hwnd), (tk::TSize{338, 200}));
  EXPECT_EQ(backend_->WindowScale(window), 2);
  RECT outer;
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 50);
  bool frameChanged = false;
  for (const BackendEvent& e : Drain())
    frameChanged = frameChanged || e.type == BackendEvent::Type::FrameChanged;
  EXPECT_TRUE(frameChanged) << "the toolkit learns of the new frame";
  const tk::TSize now = ClientSize(hwnd);
  // The green pixel 168,99 covers columns 336 and 337 and rows 198 and 199 at factor 2, so the
  // last client pixel shows it without another Present.
  EXPECT_EQ(ScreenPixel(hwnd, now.width - 1, now.height - 1), RGB(0, 0xFF, 0))
      << "the pixels already presented, enlarged at once";
  PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(now.width - 1, now.height - 1));
  std::optional<BackendEvent> move;
  for (const BackendEvent& e : Drain())
    if (e.type == BackendEvent::Type::MouseMove) move = e;
  ASSERT_TRUE(move);
  EXPECT_EQ(move->x, 168);
  EXPECT_EQ(move->y, 99);
}

}  // namespace
