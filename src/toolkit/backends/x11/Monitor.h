#pragma once

#include <optional>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// The questions of both extensions, asked together so that one round trip answers them all. Monitors
// came with RandR 1.5; the version is asked first, in the same batch, as the server takes them in order.
struct MonitorQuestions {
  std::optional<unsigned> version, monitors, xineramaActive, xineramaScreens;
};

// Asks, once the extensions' data is known; every answer must then be taken or discarded.
MonitorQuestions AskMonitors(const Connection& connection);
// The primary monitor's rectangle on the root window, in screen pixels: the monitor RandR marks
// primary, else the first Xinerama screen (where RandR puts the primary one first), else the whole
// root window.
TRect TakePrimaryMonitor(const Connection& connection, const MonitorQuestions& questions, TSize rootSize);
void DiscardMonitorAnswers(const Connection& connection, const MonitorQuestions& questions);

// Asks for both extensions' data, to travel with the connection's other first questions.
void PrefetchMonitorExtensions(xcb_connection_t* connection);

}  // namespace tk::x11
