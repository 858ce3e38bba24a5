#pragma once

#include <windows.h>

#include <cstdint>

#include "toolkit/backends/Backend.h"

namespace tk::win32 {

struct WindowStyle {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};

// A fixed-size window: a caption and a thin frame for the main window, a dialog frame for the others,
// which have no taskbar button while they are owned. The boxes the description leaves out are left out of
// the caption, and the window menu greys their commands.
WindowStyle StyleFor(const WindowDesc& desc);

// The window menu to match: the main window's Minimize and Maximize greyed where it has no such boxes,
// a dialog's or box's menu only Move and Close, and Close greyed where the description has no close box.
void FitWindowMenu(HWND hwnd, const WindowDesc& desc);

}  // namespace tk::win32
