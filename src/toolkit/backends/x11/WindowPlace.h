#pragma once

#include <xcb/xcb.h>

#include <optional>

#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/WindowState.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// Where the client area's top-left is on the screen; nothing once the window or the server is gone.
std::optional<TPoint> ClientOnRoot(const Connection& connection, xcb_window_t window);

// The frame's top-left in screen pixels: asked of the server while the window is mapped, else the
// last place known.
TPoint OuterOnScreen(const Connection& connection, xcb_window_t window, const WindowState& state);

// A window's size on the screen for a client size in the toolkit's pixels: at least one pixel either
// way, as the server takes no empty window. Raises Exception for a size beyond the 16-bit coordinates
// that the server draws in.
TSize WindowPixels(TSize client, const ScaleMap& scale);

}  // namespace tk::x11
