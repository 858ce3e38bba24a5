#include "toolkit/backends/win32/WindowProc.h"

#include <windowsx.h>

#include <algorithm>
#include <chrono>

#include "toolkit/backends/win32/KeyMessage.h"

namespace tk::win32 {
namespace {

// The timer that runs the toolkit's due work while the system moves a window or shows its menu.
constexpr UINT_PTR kNestedLoopTimer = 1;

TShiftState HeldShiftState() {
  TShiftState state = 0;
  if (GetKeyState(VK_SHIFT) < 0) state |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) state |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) state |= ssAlt;
  return state;
}

TMouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

}  // namespace

LRESULT CALLBACK WindowProcedure::Entry(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* params =
        static_cast<const CreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(params->procedure));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(params->handle));
  }
  auto* self = reinterpret_cast<WindowProcedure*>(GetWindowLongPtrW(hwnd, 0));
  const auto handle = static_cast<WindowHandle>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !handle) return DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    return self->Handle(hwnd, handle, message, wParam, lParam);
  } catch (...) {
    self->host_.Fail(std::current_exception());
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT WindowProcedure::Handle(HWND hwnd, WindowHandle handle, UINT message, WPARAM wParam, LPARAM lParam) {
  using Type = BackendEvent::Type;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pixel comes from the framebuffer
    case WM_PAINT:
      Paint(hwnd, handle);
      return 0;
    case WM_CLOSE:
      // The close box, Alt+F4, the window menu and the taskbar's Close; the toolkit decides.
      host_.Push(Type::CloseRequest, handle);
      return 0;
    case WM_SYSCOMMAND:
      // The taskbar's Close comes as this command, also to a disabled window, for which the default
      // handling would drop it; no input reaches a disabled window, so nothing else sends it one.
      if ((wParam & 0xFFF0) != SC_CLOSE) break;
      host_.Push(Type::CloseRequest, handle);
      return 0;
    case WM_ACTIVATE:
      host_.Push(LOWORD(wParam) == WA_INACTIVE ? Type::Deactivated : Type::Activated, handle);
      break;  // the default gives the window the keyboard focus
    case WM_WINDOWPOSCHANGED:
      Moved(hwnd, handle);
      break;
    case WM_DPICHANGED:
      DpiChanged(handle, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      ++nestedLoops_;
      RunNestedLoopWork(hwnd);
      return 0;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      nestedLoops_ = std::max(0, nestedLoops_ - 1);
      if (nestedLoops_ == 0) KillTimer(hwnd, kNestedLoopTimer);
      return 0;
    case WM_TIMER:
      if (wParam != kNestedLoopTimer) break;
      // A timer set by an inner loop on another window ends with the outermost loop.
      if (nestedLoops_ > 0)
        RunNestedLoopWork(hwnd);
      else
        KillTimer(hwnd, kNestedLoopTimer);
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
    case WM_MOUSEWHEEL:
      PushWheel(hwnd, handle, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: {
      const KeyRoute route = RouteKeyMessage(message, wParam, lParam, HeldShiftState());
      if (route.event) {
        BackendEvent& event = host_.Push(*route.event, handle);
        event.key = route.key;
        event.shift = route.shift;
      }
      if (route.systemDefault) break;
      return 0;
    }
    case WM_GETOBJECT:
      if (const auto answer = host_.AnswerObjectRequest(handle, wParam, lParam)) return *answer;
      break;
    case WM_SYSCOLORCHANGE:
      host_.ColorsChanged();
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) host_.Push(Type::Quit, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void WindowProcedure::Paint(HWND hwnd, WindowHandle handle) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  const TRect area{static_cast<int>(paint.rcPaint.left), static_cast<int>(paint.rcPaint.top),
                   static_cast<int>(paint.rcPaint.right), static_cast<int>(paint.rcPaint.bottom)};
  if (NativeWindow* w = host_.Lookup(handle);
      w && !w->presenter.Paint(dc, area, w->scale.Up(w->size)) && !area.IsEmpty()) {
    // Nothing presented yet: the toolkit paints it.
    host_.Push(BackendEvent::Type::Expose, handle).area = w->scale.DownOutward(area);
  }
  EndPaint(hwnd, &paint);
}

void WindowProcedure::Moved(HWND hwnd, WindowHandle handle) {
  NativeWindow* w = host_.Lookup(handle);
  RECT r;
  if (!w || IsIconic(hwnd) || !GetWindowRect(hwnd, &r)) return;
  const TPoint outer{static_cast<int>(r.left), static_cast<int>(r.top)};
  if (w->lastOuter == outer) return;
  w->lastOuter = outer;
  BackendEvent& event = host_.Push(BackendEvent::Type::Moved, handle);
  const TPoint moved = w->scale.Down(outer);
  event.x = moved.x;
  event.y = moved.y;
}

// Moved to a screen of another density: the factor of the new one, at the place the system suggests.
void WindowProcedure::DpiChanged(WindowHandle handle, unsigned dpi, const RECT& suggested) {
  NativeWindow* w = host_.Lookup(handle);
  if (!w) return;
  const int factorBefore = w->scale.Factor();
  const FrameExtents frameBefore = w->frame;
  host_.Rescale(*w, dpi, TPoint{static_cast<int>(suggested.left), static_cast<int>(suggested.top)});
  if (w->scale.Factor() != factorBefore || !(w->frame == frameBefore))
    host_.Push(BackendEvent::Type::FrameChanged, handle);
}

// Input coordinates become client pixels here, and only here.
// A fine-grained wheel sends parts of a notch; they add up to whole ones.
void WindowProcedure::PushWheel(HWND hwnd, WindowHandle handle, WPARAM wParam, LPARAM lParam) {
  const NativeWindow* w = host_.Lookup(handle);
  if (!w) return;
  wheelTurned_ += GET_WHEEL_DELTA_WPARAM(wParam);
  const int notches = wheelTurned_ / WHEEL_DELTA;
  if (notches == 0) return;
  wheelTurned_ -= notches * WHEEL_DELTA;
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // on the screen
  ScreenToClient(hwnd, &at);
  const TPoint p = w->scale.Down(TPoint{at.x, at.y});
  BackendEvent& event = host_.Push(BackendEvent::Type::MouseWheel, handle);
  event.x = p.x;
  event.y = p.y;
  event.wheel = notches;
  TShiftState shift = 0;
  if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) shift |= ssShift;
  if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  event.shift = shift;
}

void WindowProcedure::PushMouse(BackendEvent::Type type, WindowHandle handle, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  const NativeWindow* w = host_.Lookup(handle);
  if (!w) return;
  const TPoint p = w->scale.Down(TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  BackendEvent& event = host_.Push(type, handle);
  event.x = p.x;
  event.y = p.y;
  event.button = ButtonOf(message);
  TShiftState shift = 0;
  if (wParam & MK_SHIFT) shift |= ssShift;
  if (wParam & MK_CONTROL) shift |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  event.shift = shift;
}

// Runs the ticks that are due and paints, then asks to be called again at the next deadline.
void WindowProcedure::RunNestedLoopWork(HWND hwnd) {
  const std::optional<TimePoint> next = host_.RunNestedLoopWork();
  if (!next) {
    KillTimer(hwnd, kNestedLoopTimer);
    return;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - host_.Now()).count();
  const UINT ms = static_cast<UINT>(std::clamp<long long>(wait, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
  SetTimer(hwnd, kNestedLoopTimer, ms, nullptr);
}

}  // namespace tk::win32
