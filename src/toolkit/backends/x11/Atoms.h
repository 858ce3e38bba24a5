#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>

namespace tk::x11 {

// The atoms the backend speaks, interned together at connection time.
enum class Atom : std::size_t {
  WM_PROTOCOLS,
  WM_DELETE_WINDOW,
  WM_STATE,
  UTF8_STRING,
  _NET_SUPPORTED,
  _NET_SUPPORTING_WM_CHECK,
  _NET_WM_NAME,
  _NET_WM_PID,
  _NET_WM_PING,
  _NET_WM_ICON,
  _NET_WM_WINDOW_TYPE,
  _NET_WM_WINDOW_TYPE_NORMAL,
  _NET_WM_WINDOW_TYPE_DIALOG,
  _NET_WM_STATE,
  _NET_WM_STATE_SKIP_TASKBAR,
  _NET_WM_STATE_SKIP_PAGER,
  _NET_WM_STATE_MODAL,
  _NET_WM_USER_TIME,
  _NET_ACTIVE_WINDOW,
  _NET_FRAME_EXTENTS,
  _NET_REQUEST_FRAME_EXTENTS,
  _MOTIF_WM_HINTS,
  MORVELLO_TIMESTAMP,  // a property of our own, changed to learn the server's time
  Count,
};

class Atoms {
 public:
  // Asks for every atom at once, without waiting for the answers.
  explicit Atoms(xcb_connection_t* connection);
  // Takes the answers; throws EBackendFailure when the server does not give one.
  void Collect();
  xcb_atom_t operator[](Atom atom) const { return atoms_[static_cast<std::size_t>(atom)]; }

 private:
  xcb_connection_t* connection_;
  std::array<xcb_intern_atom_cookie_t, static_cast<std::size_t>(Atom::Count)> cookies_{};
  std::array<xcb_atom_t, static_cast<std::size_t>(Atom::Count)> atoms_{};
};

}  // namespace tk::x11
