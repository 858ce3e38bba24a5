#include "toolkit/backends/win32/Win32Backend.h"

#include <windows.h>

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/backends/ScaleChoice.h"
#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/ScaledIcon.h"
#include "toolkit/backends/win32/AccessibilityHost.h"
#include "toolkit/backends/win32/DeadlineWait.h"
#include "toolkit/backends/win32/Dpi.h"
#include "toolkit/backends/win32/NativeWindow.h"
#include "toolkit/backends/win32/SystemFailure.h"
#include "toolkit/backends/win32/WideText.h"
#include "toolkit/backends/win32/WindowIcon.h"
#include "toolkit/backends/win32/WindowProc.h"
#include "toolkit/backends/win32/WindowScale.h"
#include "toolkit/backends/win32/WindowStyle.h"
#include "toolkit/core/Exception.h"
#include "toolkit/core/ProgramTitle.h"

namespace tk {
namespace {

using win32::NativeWindow;
using win32::SystemFailure;
using win32::WindowProcedure;

constexpr wchar_t kWindowClass[] = L"MorvelloForm";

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

// The facade: the toolkit's calls on the backend's windows. Their messages are the window
// procedure's, their pixels the presenter's.
class Win32Backend final : public Backend, public win32::AccessibilityHost, private win32::WindowHost {
 public:
  Win32Backend()
      : instance_(GetModuleHandleW(nullptr)),
        colors_(ReadSystemColors()),
        override_(ScaleOverrideFromEnvironment()) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowProcedure::Entry;
    windowClass.cbWndExtra = WindowProcedure::kWindowBytes;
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
    return ScaleMap(win32::ChooseScale(override_, win32::SystemDpi())).Down(ScreenPixels());
  }

  Palette SystemColors() override { return colors_; }

  WindowHandle NewWindow(const WindowDesc& desc) override {
    const win32::WindowStyle style = win32::StyleFor(desc);
    HWND owner = desc.owner ? Find(desc.owner).hwnd : nullptr;
    const WindowHandle handle = ++lastHandle_;
    NativeWindow& w = windows_.try_emplace(handle, desc.color).first->second;
    w.style = style;
    w.size = {desc.clientWidth, desc.clientHeight};
    WindowProcedure::CreateParams params{&procedure_, handle};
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
    win32::FitWindowMenu(w.hwnd, desc);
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
    NativeWindow& w = Find(window);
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
    NativeWindow& w = Find(window);
    MoveOuter(w, w.scale.Up(outerTopLeft));
  }

  TPoint WindowPosition(WindowHandle window) override {
    NativeWindow& w = Find(window);
    return w.scale.Down(OuterOnScreen(w));
  }

  FrameExtents WindowFrame(WindowHandle window) override {
    NativeWindow& w = Find(window);
    return w.scale.Down(w.frame);
  }

  int WindowScale(WindowHandle window) override { return Find(window).scale.Factor(); }

  // In screen pixels: the frame is as wide as the system draws it at the window's DPI.
  void CentreWindow(WindowHandle window, TSize clientSize) override {
    NativeWindow& w = Find(window);
    MoveOuter(w, CentredOuterPosition(ScreenPixels(), w.scale.Up(clientSize), w.frame));
  }

  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override {
    NativeWindow& w = Find(window);
    w.presenter.Present(w.hwnd, pixels, dirty);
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

  // No descriptors to wait on (AddWaitSource stays false); a source woken by Wake is forgotten here.
  void RemoveWaitSource(WaitSource& source) override {
    std::erase_if(pending_, [&source](const BackendEvent& e) { return e.source == &source; });
  }

  void SetObjectRequestHandler(ObjectRequest handler) override { objectRequest_ = std::move(handler); }
  void* NativeHandle(WindowHandle window) override {
    NativeWindow* w = Lookup(window);
    return w ? w->hwnd : nullptr;
  }
  void Wake(WaitSource& source) override {
    for (const BackendEvent& e : pending_)
      if (e.source == &source) return;
    Push(BackendEvent::Type::SourceReady, 0).source = &source;
  }

  void ReportFailure(const std::string& caption, const std::string& text) override {
    ShowSystemErrorBox(caption, text);
  }

 private:
  TSize ScreenPixels() {
    const TSize size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (size.width <= 0 || size.height <= 0) throw EBackendFailure("Cannot read the screen size");
    return size;
  }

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
  void Rescale(NativeWindow& w, unsigned dpi, std::optional<TPoint> place) override {
    w.scale = ScaleMap(win32::ChooseScale(override_, dpi));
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
    if (w.presenter.SetFactor(w.scale.Factor())) InvalidateRect(w.hwnd, nullptr, FALSE);
  }

  // Moves the frame's top-left to a point in screen pixels.
  void MoveOuter(NativeWindow& w, TPoint outerTopLeft) {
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

  TPoint OuterOnScreen(const NativeWindow& w) {
    RECT r;
    if (!GetWindowRect(w.hwnd, &r)) throw SystemFailure("Cannot read a window's place");
    return {static_cast<int>(r.left), static_cast<int>(r.top)};
  }

  NativeWindow& Find(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) throw EBackendFailure("Win32: no window " + std::to_string(handle));
    return it->second;
  }

  // The window procedure's side.
  NativeWindow* Lookup(WindowHandle handle) override {
    const auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : &it->second;
  }

  BackendEvent& Push(BackendEvent::Type type, WindowHandle window) override {
    BackendEvent& event = pending_.emplace_back();
    event.type = type;
    event.window = window;
    return event;
  }

  // Every window is painted again in the user's new colours.
  void ColorsChanged() override {
    colors_ = ReadSystemColors();
    for (const auto& [handle, w] : windows_) {
      RECT client;
      GetClientRect(w.hwnd, &client);
      Push(BackendEvent::Type::Expose, handle).area = {0, 0, static_cast<int>(client.right),
                                                       static_cast<int>(client.bottom)};
    }
  }

  std::optional<std::intptr_t> AnswerObjectRequest(WindowHandle window, WPARAM wParam,
                                                   LPARAM lParam) override {
    if (!objectRequest_) return std::nullopt;
    const std::intptr_t answer = objectRequest_(window, wParam, lParam);
    if (answer == 0) return std::nullopt;
    return answer;
  }

  std::optional<TimePoint> RunNestedLoopWork() override {
    if (!nestedLoopWork_ || failure_) return std::nullopt;
    return nestedLoopWork_();
  }

  void Fail(std::exception_ptr failure) override {
    if (!failure_) failure_ = std::move(failure);
  }

  HINSTANCE instance_;
  Palette colors_;
  std::optional<std::string> override_;  // MORVELLO_SCALE
  win32::DeadlineWait wait_;
  WindowProcedure procedure_{*this};
  std::map<WindowHandle, NativeWindow> windows_;  // handles grow in creation order
  WindowHandle lastHandle_ = 0;
  std::deque<BackendEvent> pending_;
  NestedLoopWork nestedLoopWork_;
  ObjectRequest objectRequest_;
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
