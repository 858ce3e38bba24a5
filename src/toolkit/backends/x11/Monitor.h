#pragma once

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// The primary monitor's rectangle on the root window, in screen pixels: the monitor RandR marks
// primary, else the first Xinerama screen (where RandR puts the primary one first), else the whole
// root window.
TRect PrimaryMonitor(const Connection& connection, TSize rootSize);

// Asks for both extensions' data, to travel with the connection's other first questions.
void PrefetchMonitorExtensions(xcb_connection_t* connection);

}  // namespace tk::x11
