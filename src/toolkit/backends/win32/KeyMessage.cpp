#include "toolkit/backends/win32/KeyMessage.h"

#include <windows.h>

namespace tk::win32 {

KeyRoute RouteKeyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, TShiftState held) {
  KeyRoute route;
  const auto key = static_cast<std::uint16_t>(wParam);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      route.event = message == WM_KEYDOWN ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
      route.key = key;
      route.shift = held;
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      // Bit 29: Alt is down. F10 arrives here without it.
      const bool alt = (static_cast<std::uint32_t>(lParam) & (1u << 29)) != 0;
      route.systemDefault = true;
      // Alt+F4 closes the window through the system, as it does every window; the toolkit must not
      // take it for F4, which opens a drop-down list.
      if (alt && key == VK_F4) break;
      route.event = message == WM_SYSKEYDOWN ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp;
      route.key = key;
      route.shift = static_cast<TShiftState>(alt ? held | ssAlt : held);
      break;
    }
    case WM_SYSCHAR:
      // Alt+letter is an access key of the toolkit's; the system would only beep at it for want of a
      // menu bar. Alt+Space still opens the window menu.
      route.systemDefault = wParam == L' ';
      break;
    default:
      break;
  }
  return route;
}

}  // namespace tk::win32
