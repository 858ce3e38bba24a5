#pragma once

#include <xcb/xcb.h>

#include <optional>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/WindowState.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// Where the client area's top-left is on the screen; nothing once the window or the server is gone.
std::optional<TPoint> ClientOnRoot(const Connection& connection, xcb_window_t window);

// The frame's top-left in screen pixels: asked of the server while the window is mapped, else the
// last place known.
TPoint OuterOnScreen(const Connection& connection, xcb_window_t window, const WindowState& state);

}  // namespace tk::x11
