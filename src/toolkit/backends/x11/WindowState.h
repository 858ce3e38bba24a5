#pragma once

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <optional>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/Presenter.h"
#include "toolkit/backends/x11/WindowHints.h"

namespace tk::x11 {

// What the backend keeps of one of its top-level windows. Sizes and places in screen pixels.
struct WindowState {
  WindowState(const Connection& connection, xcb_window_t id) : hints(connection, id) {}
  WindowHints hints;
  std::unique_ptr<Presenter> presenter;  // made when the window is first shown or presented
  WindowKind kind = WindowKind::Main;
  xcb_window_t owner = 0;  // one of ours, or none
  TSize clientSize;        // in the toolkit's pixels
  TSize size;
  bool enabled = true;
  bool shown = false;   // asked to be mapped
  bool mapped = false;  // the server says it is
  bool activateOnMap = false;
  bool frameKnown = false;
  bool frameAsked = false;
  bool frameDerived = false;  // read from the window tree, by a manager without the desktop hints
  // A place asked for on a manager that tells no frame, checked once against where the frame went.
  std::optional<TPoint> placeToCheck;
  FrameExtents frame;
  std::optional<unsigned int> frameRead;  // the request that reads a changed frame, until answered
  // WM_STATE, followed: read when the window manager changes it, never at a use.
  bool iconic = false;
  std::optional<unsigned int> wmStateRead;
  std::optional<TPoint> lastOuter;  // so that the window's own moves are not reported as the user's
};

// By id, for looking up the window an event names. The server may hand out ids in any order, so
// this says nothing of which window was made first.
using Windows = std::map<xcb_window_t, WindowState>;

}  // namespace tk::x11
