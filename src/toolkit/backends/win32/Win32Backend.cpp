#include "toolkit/backends/win32/Win32Backend.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/backends/Enlarge.h"
#include "toolkit/backends/ScaleChoice.h"
#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/ScaledIcon.h"
#include "toolkit/backends/win32/DeadlineWait.h"
#include "toolkit/backends/win32/Dpi.h"
#include "toolkit/backends/win32/KeyMessage.h"
#include "toolkit/backends/win32/WideText.h"
#include "toolkit/backends/win32/WindowIcon.h"
#include "toolkit/backends/win32/WindowStyle.h"
#include "toolkit/core/Exception.h"
#include "toolkit/core/ProgramTitle.h"

namespace tk {
namespace {

constexpr wchar_t kWindowClass[] = L"MorvelloForm";
// The timer that runs the toolkit's due work while the system moves a window or shows its menu.
constexpr UINT_PTR kNestedLoopTimer = 1;

EBackendFailure SystemFailure(const std::string& what) {
  return EBackendFailure(what + ": " + win32::SystemMessage(GetLastError()));
}

// The user's colours for the toolkit's roles.
Palette ReadSystemColors() {
  struct Role {
    SysColor role;
    int index;
  };
  static constexpr Role kRoles[] = {
      {SysColor::BtnFace, COLOR_BTNFACE},
      {SysColor::BtnShadow, COLOR_BTNSHADOW},
      {SysColor::BtnHighlight, COLOR_BTNHIGHLIGHT},
      {SysColor::DarkShadow, COLOR_3DDKSHADOW},
      {SysColor::Window, COLOR_WINDOW},
      {SysColor::WindowText, COLOR_WINDOWTEXT},
      {SysColor::Highlight, COLOR_HIGHLIGHT},
      {SysColor::HighlightText, COLOR_HIGHLIGHTTEXT},
      {SysColor::GrayText, COLOR_GRAYTEXT},
      {SysColor::BtnText, COLOR_BTNTEXT},
  };
  Palette palette = Palette::Classic();
  for (const Role& r : kRoles) {
    const COLORREF c = GetSysColor(r.index);  // 0x00BBGGRR
    palette.Set(r.role, static_cast<std::uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c));
  }
  return palette;
}

// How the program was asked to show its main window at start (a shortcut's "Run: Minimized").
int StartRequest() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

TShiftState HeldShiftState() {
  TShiftState state = 0;
  if (GetKeyState(VK_SHIFT) < 0) state |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) state |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) state |= ssAlt;
  return state;
}

// An enlarged icon as the icon maker takes pictures: 24-bit colours and a mask.
ImageData IconImage(const ArgbImage& argb) {
  ImageData image;
  image.width = argb.width;
  image.height = argb.height;
  image.bitsPerPixel = 24;
  image.rgb.reserve(argb.pixels.size());
  image.mask.reserve(argb.pixels.size());
  for (const std::uint32_t pixel : argb.pixels) {
    image.rgb.push_back(pixel & 0xFFFFFF);
    image.mask.push_back(pixel >> 24 == 0 ? 1 : 0);
  }
  return image;
}

class Win32Backend final : public Backend {
 public:
  Win32Backend()
      : instance_(GetModuleHandleW(nullptr)),
        colors_(ReadSystemColors()),
        override_(ScaleOverrideFromEnvironment()) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Backend::WindowProc;
    windowClass.cbWndExtra = sizeof(Win32Backend*);
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) throw SystemFailure("Cannot register the window class");
  }

  ~Win32Backend() override {
    // Owned windows were made after their owners: take them down first.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      ::DestroyWindow(it->second.hwnd);
    UnregisterClassW(kWindowClass, instance_);
  }

  TSize ScreenSize() override {
    return ScaleMap(ChooseWin32Scale(override_, win32::SystemDpi())).Down(ScreenPixels());
  }

  Palette SystemColors() override { return colors_; }

  WindowHandle NewWindow(const WindowDesc& desc) override {
    const win32::WindowStyle style = win32::StyleFor(desc);
    HWND owner = desc.owner ? Find(desc.owner).hwnd : nullptr;
    const WindowHandle handle = ++lastHandle_;
    Window& w = windows_[handle];
    w.style = style;
    w.size = {desc.clientWidth, desc.clientHeight};
    CreateParams params{this, handle};
    // Made at the size it has at 96 DPI, then given the size at its own DPI, which only the window knows.
    w.hwnd = CreateWindowExW(style.exStyle, kWindowClass, win32::Widen(desc.title).c_str(), style.style,
                             CW_USEDEFAULT, CW_USEDEFAULT, desc.clientWidth, desc.clientHeight, owner,
                             nullptr, instance_, &params);
    if (!w.hwnd) {
      const EBackendFailure failure = SystemFailure("Cannot create the window \"" + desc.title + "\"");
      windows_.erase(handle);
      throw failure;
    }
    w.main = desc.kind == WindowKind::Main;
    w.color = desc.color;
    if (desc.icon && !desc.icon->IsEmpty()) {
      w.iconImage = *desc.icon;
      w.icon = std::make_unique<win32::WindowIcon>(w.iconImage);
    }
    Rescale(w, win32::WindowDpi(w.hwnd), std::nullopt);
    return handle;
  }

  void DestroyWindow(WindowHandle window) override {
    ::DestroyWindow(Find(window).hwnd);
    windows_.erase(window);
    std::erase_if(pending_, [window](const BackendEvent& e) { return e.window == window; });
  }

  void ShowWindow(WindowHandle window) override {
    Window& w = Find(window);
    // The main window's first showing follows the start request that the program was given (minimized
    // without activation, maximized), as a program's nCmdShow does.
    const int command = !w.main                                      ? SW_SHOW
                        : std::exchange(startRequestPending_, false) ? StartRequest()
                                                                     : SW_SHOWNORMAL;
    ::ShowWindow(w.hwnd, command);
  }

  void HideWindow(WindowHandle window) override { ::ShowWindow(Find(window).hwnd, SW_HIDE); }

  void ActivateWindow(WindowHandle window) override {
    HWND hwnd = Find(window).hwnd;
    // A window left minimized by the start request stays so until the user restores it.
    if (IsIconic(hwnd)) return;
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
  }

  void SetWindowEnabled(WindowHandle window, bool enabled) override {
    EnableWindow(Find(window).hwnd, enabled ? TRUE : FALSE);
  }

  void SetWindowTitle(WindowHandle window, const std::string& title) override {
    SetWindowTextW(Find(window).hwnd, win32::Widen(title).c_str());
  }

  void MoveWindow(WindowHandle window, TPoint outerTopLeft) override {
    Window& w = Find(window);
    MoveOuter(w, w.scale.Up(outerTopLeft));
  }

  TPoint WindowPosition(WindowHandle window) override {
    Window& w = Find(window);
    return w.scale.Down(OuterOnScreen(w));
  }

  FrameExtents WindowFrame(WindowHandle window) override {
    Window& w = Find(window);
    return w.scale.Down(w.frame);
  }

  int WindowScale(WindowHandle window) override { return Find(window).scale.Factor(); }

  // In screen pixels: the frame is as wide as the system draws it at the window's DPI.
  void CentreWindow(WindowHandle window, TSize clientSize) override {
    Window& w = Find(window);
    MoveOuter(w, CentredOuterPosition(ScreenPixels(), w.scale.Up(clientSize), w.frame));
  }

  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override {
    Window& w = Find(window);
    const bool fresh = w.pixels != &pixels;
    w.pixels = &pixels;
    if (w.scale.Factor() > 1) {
      const TSize size = w.scale.Up(TSize{pixels.Width(), pixels.Height()});
      if (fresh || w.enlarged.Width() != size.width || w.enlarged.Height() != size.height) {
        w.enlarged = Framebuffer(size.width, size.height);
        Enlarge(pixels, pixels.Bounds(), w.scale.Factor(), w.enlarged);
      } else {
        for (const TRect& r : dirty)
          Enlarge(pixels, r, w.scale.Factor(), w.enlarged);
      }
    }
    HDC dc = GetDC(w.hwnd);
    if (!dc) throw SystemFailure("Cannot draw into the window");
    for (const TRect& r : dirty)
      Blit(dc, Shown(w), w.scale.Up(r));
    ReleaseDC(w.hwnd, dc);
  }

  std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) override {
    for (;;) {
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      if (!pending_.empty()) {
        const BackendEvent event = pending_.front();
        pending_.pop_front();
        return event;
      }
      MSG msg;
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          Push(BackendEvent::Type::Quit, 0);
          continue;
        }
        // For WM_SYSCHAR, which the window menu's Alt+Space comes as.
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        continue;
      }
      if (deadline && Now() >= *deadline) return std::nullopt;
      wait_.Wait(deadline);
    }
  }

  TimePoint Now() override { return win32::DeadlineWait::Now(); }

  void SetNestedLoopWork(NestedLoopWork work) override { nestedLoopWork_ = std::move(work); }

  void ReportFailure(const std::string& caption, const std::string& text) override {
    ShowSystemErrorBox(caption, text);
  }

 private:
  // What the window procedure needs from the first message on.
  struct CreateParams {
    Win32Backend* backend;
    WindowHandle handle;
  };

  // Sizes, places and the frame in screen pixels; the client size `size` in the toolkit's.
  struct Window {
    HWND hwnd = nullptr;
    bool main = false;
    win32::WindowStyle style;
    TSize size;
    ScaleMap scale;
    FrameExtents frame;
    ImageData iconImage;
    std::unique_ptr<win32::WindowIcon> icon;
    std::unique_ptr<win32::WindowIcon> largeIcon;  // the icon at the window's factor, above 1
    const Framebuffer* pixels = nullptr;           // the form's, last presented; WM_PAINT copies from it
    Framebuffer enlarged;                          // those pixels enlarged, above factor 1
    std::uint32_t color = 0;                       // 0x00RRGGBB, where the window is larger than its pixels
    std::optional<TPoint> lastOuter;  // so that the window's own moves are not reported as the user's
  };

  TSize ScreenPixels() {
    const TSize size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (size.width <= 0 || size.height <= 0) throw EBackendFailure("Cannot read the screen size");
    return size;
  }

  // What the screen shows of the window: its pixels, or their enlargement.
  static const Framebuffer& Shown(const Window& w) { return w.scale.Factor() > 1 ? w.enlarged : *w.pixels; }

  static FrameExtents DrawnFrame(HWND hwnd) {
    RECT outer, client;
    POINT origin{0, 0};
    if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
      throw SystemFailure("Cannot measure a window frame");
    return {static_cast<int>(origin.x - outer.left), static_cast<int>(origin.y - outer.top),
            static_cast<int>(outer.right - origin.x - client.right),
            static_cast<int>(outer.bottom - origin.y - client.bottom)};
  }

  // Gives the window the factor of `dpi`: its frame, its size, its icon and its pixels. The outer
  // top-left goes to `place` (screen pixels), or stays.
  void Rescale(Window& w, unsigned dpi, std::optional<TPoint> place) {
    w.scale = ScaleMap(ChooseWin32Scale(override_, dpi));
    w.frame = win32::FrameFor(w.style, dpi);
    const TSize client = w.scale.Up(w.size);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!place) flags |= SWP_NOMOVE;
    // A change of size, not a move of the user's.
    w.lastOuter = place ? *place : OuterOnScreen(w);
    SetWindowPos(w.hwnd, nullptr, place ? place->x : 0, place ? place->y : 0,
                 client.width + w.frame.left + w.frame.right, client.height + w.frame.top + w.frame.bottom,
                 flags);
    // A system that draws the frame at another DPI than the one it reports (Wine draws every frame at
    // its one DPI) gets its own frame, so that the client area is the size asked for.
    if (const FrameExtents drawn = DrawnFrame(w.hwnd); !(drawn == w.frame)) {
      w.frame = drawn;
      SetWindowPos(w.hwnd, nullptr, 0, 0, client.width + w.frame.left + w.frame.right,
                   client.height + w.frame.top + w.frame.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (w.icon) {
      w.largeIcon.reset();
      if (w.scale.Factor() > 1)
        w.largeIcon =
            std::make_unique<win32::WindowIcon>(IconImage(ScaledIcon(w.iconImage, w.scale.Factor())));
      const auto small = reinterpret_cast<LPARAM>(w.icon->Handle());
      const auto large = w.largeIcon ? reinterpret_cast<LPARAM>(w.largeIcon->Handle()) : small;
      SendMessageW(w.hwnd, WM_SETICON, ICON_BIG, large);
      SendMessageW(w.hwnd, WM_SETICON, ICON_SMALL, small);
    }
    if (w.pixels) {
      w.enlarged = Framebuffer();
      if (w.scale.Factor() > 1) {
        w.enlarged = Framebuffer(client.width, client.height);
        Enlarge(*w.pixels, w.pixels->Bounds(), w.scale.Factor(), w.enlarged);
      }
      InvalidateRect(w.hwnd, nullptr, FALSE);
    }
  }

  // Moves the frame's top-left to a point in screen pixels.
  void MoveOuter(Window& w, TPoint outerTopLeft) {
    w.lastOuter = outerTopLeft;
    if (IsIconic(w.hwnd)) {
      // A minimized window is placed where it will be restored.
      WINDOWPLACEMENT placement{};
      placement.length = sizeof placement;
      GetWindowPlacement(w.hwnd, &placement);
      RECT& r = placement.rcNormalPosition;
      OffsetRect(&r, outerTopLeft.x - r.left, outerTopLeft.y - r.top);
      SetWindowPlacement(w.hwnd, &placement);
      return;
    }
    SetWindowPos(w.hwnd, nullptr, outerTopLeft.x, outerTopLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  TPoint OuterOnScreen(const Window& w) {
    RECT r;
    if (!GetWindowRect(w.hwnd, &r)) throw SystemFailure("Cannot read a window's place");
    return {static_cast<int>(r.left), static_cast<int>(r.top)};
  }

  // Client pixels reach the screen here, and only here.
  static void Blit(HDC dc, const Framebuffer& pixels, const TRect& rect) {
    const TRect r = rect.Intersect(pixels.Bounds());
    if (r.IsEmpty()) return;
    // The framebuffer is a top-down 32-bit DIB already; the rectangle's rows are handed over as an image
    // of their own, so that no bottom-up row arithmetic is involved.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.Width();
    info.bmiHeader.biHeight = -r.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.Width()), static_cast<DWORD>(r.Height()),
                      r.left, 0, 0, static_cast<UINT>(r.Height()), pixels.Row(r.top), &info, DIB_RGB_COLORS);
  }

  // The part of `area` right of and below `pixels`, where the system made the window larger than asked.
  static void FillOutside(HDC dc, const TRect& area, const TRect& pixels, std::uint32_t rgb) {
    const RECT right{std::max(area.left, pixels.right), area.top, area.right, area.bottom};
    const RECT below{area.left, std::max(area.top, pixels.bottom), std::min(area.right, pixels.right),
                     area.bottom};
    HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    for (const RECT& r : {right, below})
      if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
    DeleteObject(brush);
  }

  // Input coordinates become client pixels here, and only here.
  static TPoint ClientPoint(const Window& w, LPARAM lParam) {
    return w.scale.Down(TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  }

  Window& Find(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) throw EBackendFailure("Win32: no window " + std::to_string(handle));
    return it->second;
  }

  BackendEvent& Push(BackendEvent::Type type, WindowHandle window) {
    BackendEvent& event = pending_.emplace_back();
    event.type = type;
    event.window = window;
    return event;
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* params =
          static_cast<const CreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(params->backend));
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(params->handle));
    }
    auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, 0));
    const auto handle = static_cast<WindowHandle>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !handle) return DefWindowProcW(hwnd, message, wParam, lParam);
    // No exception may cross the system's frames: it is kept and raised again from WaitEvent.
    try {
      return self->Handle(hwnd, handle, message, wParam, lParam);
    } catch (...) {
      if (!self->failure_) self->failure_ = std::current_exception();
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
  }

  LRESULT Handle(HWND hwnd, WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam) {
    using Type = BackendEvent::Type;
    switch (message) {
      case WM_ERASEBKGND:
        return 1;  // every pixel comes from the framebuffer
      case WM_PAINT:
        Paint(hwnd, handle);
        return 0;
      case WM_CLOSE:
        // The close box, Alt+F4, the window menu and the taskbar's Close; the toolkit decides.
        Push(Type::CloseRequest, handle);
        return 0;
      case WM_SYSCOMMAND:
        // The taskbar's Close comes as this command, also to a disabled window, for which the default
        // handling would drop it; no input reaches a disabled window, so nothing else sends it one.
        if ((wParam & 0xFFF0) != SC_CLOSE) break;
        Push(Type::CloseRequest, handle);
        return 0;
      case WM_ACTIVATE:
        Push(LOWORD(wParam) == WA_INACTIVE ? Type::Deactivated : Type::Activated, handle);
        break;  // the default gives the window the keyboard focus
      case WM_WINDOWPOSCHANGED:
        Moved(hwnd, handle);
        break;
      case WM_DPICHANGED: {
        // Moved to a screen of another density: the factor of the new one, at the place suggested.
        const auto it = windows_.find(handle);
        if (it == windows_.end()) break;
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        const ScaleMap before = it->second.scale;
        const FrameExtents frameBefore = it->second.frame;
        Rescale(it->second, LOWORD(wParam),
                TPoint{static_cast<int>(suggested.left), static_cast<int>(suggested.top)});
        if (it->second.scale.Factor() != before.Factor() || !(it->second.frame == frameBefore))
          Push(Type::FrameChanged, handle);
        return 0;
      }
      case WM_ENTERSIZEMOVE:
      case WM_ENTERMENULOOP:
        inNestedLoop_ = true;
        RunNestedLoopWork(hwnd);
        return 0;
      case WM_EXITSIZEMOVE:
      case WM_EXITMENULOOP:
        inNestedLoop_ = false;
        KillTimer(hwnd, kNestedLoopTimer);
        return 0;
      case WM_TIMER:
        if (wParam != kNestedLoopTimer) break;
        if (inNestedLoop_) RunNestedLoopWork(hwnd);
        return 0;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        SetCapture(hwnd);
        PushMouse(Type::MouseDown, handle, message, wParam, lParam);
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
        PushMouse(Type::MouseUp, handle, message, wParam, lParam);
        return 0;
      case WM_MOUSEMOVE:
        PushMouse(Type::MouseMove, handle, message, wParam, lParam);
        return 0;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
      case WM_SYSCHAR: {
        const win32::KeyRoute route = win32::RouteKeyMessage(message, wParam, lParam, HeldShiftState());
        if (route.event) {
          BackendEvent& event = Push(*route.event, handle);
          event.key = route.key;
          event.shift = route.shift;
        }
        if (route.systemDefault) break;
        return 0;
      }
      case WM_SYSCOLORCHANGE:
        // Every window is painted again in the user's new colours.
        colors_ = ReadSystemColors();
        for (const auto& [other, w] : windows_) {
          RECT client;
          GetClientRect(w.hwnd, &client);
          Push(Type::Expose, other).area = {0, 0, static_cast<int>(client.right),
                                            static_cast<int>(client.bottom)};
        }
        break;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (wParam) Push(Type::Quit, 0);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  void Paint(HWND hwnd, WindowHandle handle) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const auto it = windows_.find(handle);
    const TRect area{static_cast<int>(paint.rcPaint.left), static_cast<int>(paint.rcPaint.top),
                     static_cast<int>(paint.rcPaint.right), static_cast<int>(paint.rcPaint.bottom)};
    if (it != windows_.end() && it->second.pixels) {
      const Framebuffer& shown = Shown(it->second);
      Blit(dc, shown, area);
      FillOutside(dc, area, shown.Bounds(), it->second.color);
    } else if (it != windows_.end() && !area.IsEmpty()) {
      // Nothing presented yet: the toolkit paints it.
      Push(BackendEvent::Type::Expose, handle).area = it->second.scale.DownOutward(area);
    }
    EndPaint(hwnd, &paint);
  }

  void Moved(HWND hwnd, WindowHandle handle) {
    const auto it = windows_.find(handle);
    RECT r;
    if (it == windows_.end() || IsIconic(hwnd) || !GetWindowRect(hwnd, &r)) return;
    const TPoint outer{static_cast<int>(r.left), static_cast<int>(r.top)};
    if (it->second.lastOuter == outer) return;
    it->second.lastOuter = outer;
    BackendEvent& event = Push(BackendEvent::Type::Moved, handle);
    const TPoint moved = it->second.scale.Down(outer);
    event.x = moved.x;
    event.y = moved.y;
  }

  void PushMouse(BackendEvent::Type type, WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) return;
    const TPoint p = ClientPoint(it->second, lParam);
    BackendEvent& event = Push(type, handle);
    event.x = p.x;
    event.y = p.y;
    switch (message) {
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        event.button = TMouseButton::mbRight;
        break;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        event.button = TMouseButton::mbMiddle;
        break;
      default:
        event.button = TMouseButton::mbLeft;
        break;
    }
    TShiftState shift = 0;
    if (wParam & MK_SHIFT) shift |= ssShift;
    if (wParam & MK_CONTROL) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    event.shift = shift;
  }

  // Runs the ticks that are due and paints, then asks to be called again at the next deadline.
  void RunNestedLoopWork(HWND hwnd) {
    if (!nestedLoopWork_ || failure_) return;
    const std::optional<TimePoint> next = nestedLoopWork_();
    if (!next) {
      KillTimer(hwnd, kNestedLoopTimer);
      return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Now()).count();
    const UINT ms = static_cast<UINT>(std::clamp<long long>(wait, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    SetTimer(hwnd, kNestedLoopTimer, ms, nullptr);
  }

  HINSTANCE instance_;
  Palette colors_;
  std::optional<std::string> override_;  // MORVELLO_SCALE
  win32::DeadlineWait wait_;
  std::map<WindowHandle, Window> windows_;  // handles grow in creation order
  WindowHandle lastHandle_ = 0;
  std::deque<BackendEvent> pending_;
  NestedLoopWork nestedLoopWork_;
  bool inNestedLoop_ = false;
  bool startRequestPending_ = true;
  std::exception_ptr failure_;
};

}  // namespace

std::unique_ptr<Backend> CreateWin32Backend() {
  return std::make_unique<Win32Backend>();
}

void ShowSystemErrorBox(const std::string& caption, const std::string& text) {
  MessageBoxW(nullptr, win32::Widen(text).c_str(), win32::Widen(caption).c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

std::string ProgramFileTitle() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return ProgramTitle(win32::Narrow(std::wstring(path, length)));
}

}  // namespace tk
