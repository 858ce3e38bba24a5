#pragma once

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/win32/WindowStyle.h"

namespace tk::win32 {

// Resolutions in dots per inch, 96 the classic one. Where the system cannot tell a window's own (before
// Windows 10 1607), the system's is taken; where it cannot tell that either, 96.
unsigned SystemDpi();
unsigned WindowDpi(void* hwnd);  // an HWND

// The frame around a client area for the style, as the system draws it at `dpi`.
FrameExtents FrameFor(const WindowStyle& style, unsigned dpi);

}  // namespace tk::win32
