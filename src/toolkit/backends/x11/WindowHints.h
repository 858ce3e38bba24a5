#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/x11/Connection.h"

namespace tk::x11 {

// What a window tells the window manager about itself, as properties on the window (ICCCM, EWMH and
// Motif hints). Every setter only queues requests.
class WindowHints {
 public:
  WindowHints(const Connection& connection, xcb_window_t window) : connection_(connection), window_(window) {}

  // Everything fixed at creation: class, protocols, process, kind, owner, frame buttons, icon (at its
  // own size and, for a window enlarged `scale` times, at that size too).
  void SetFixed(const WindowDesc& desc, xcb_window_t owner, xcb_window_t groupLeader, int scale = 1);
  // A fixed client size; a position the window manager should take as asked for, when known.
  void SetSize(int width, int height, std::optional<TPoint> position);
  void SetTitle(const std::string& utf8);
  // The states of its kind and ownership, and whether it is modal; a window manager clears them when
  // the window is withdrawn.
  void SetStates(WindowKind kind, bool modal);
  // A disabled window takes no keyboard focus (its input hint), and where it has a close box, the
  // window manager is told that it cannot be closed, so that a manager that follows the Motif hints
  // shows the box inactive.
  void SetEnabled(bool enabled);
  void SetUserTime(xcb_timestamp_t time);

 private:
  void SetCardinals(xcb_atom_t property, xcb_atom_t type, const std::uint32_t* values, std::size_t count);
  void SetText(xcb_atom_t property, xcb_atom_t type, const std::string& text);

  const Connection& connection_;
  xcb_window_t window_;
  bool owned_ = false;
  bool closeBox_ = false;
  std::array<std::uint32_t, 9> wmHints_{};  // ICCCM's WM_HINTS: flags, input, initial state, ..., group
  std::array<std::uint32_t, 5> motif_{};    // flags, functions, decorations, input mode, status
};

}  // namespace tk::x11
