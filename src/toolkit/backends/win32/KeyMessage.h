#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/backends/Backend.h"

namespace tk::win32 {

// What becomes of one keyboard message: the key event the toolkit gets, if any, and whether the
// system's default handling (the window menu, Alt+F4, Alt+Tab) still sees it.
struct KeyRoute {
  std::optional<BackendEvent::Type> event;  // KeyDown or KeyUp
  std::uint16_t key = 0;
  TShiftState shift = 0;
  bool systemDefault = false;
};

// `held` is the shift state the keyboard reports at the message (Shift, Ctrl, Alt down); `message`,
// `wParam` and `lParam` are the message's own. Messages that are not keyboard messages give nothing.
KeyRoute RouteKeyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, TShiftState held);

}  // namespace tk::win32
