/*
 * Interns the backend's atoms in two steps, so that all the requests share one wait. The
 * constructor sends a request for each name and keeps its cookie; Collect then trades the cookies
 * for atom values, which stay 0 until it has run.
 */
#include "toolkit/backends/x11/Atoms.h"

#include <cstdlib>
#include <cstring>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/core/Exception.h"

namespace tk::x11 {
namespace {

// In the order of the Atom enumerators, whose values index this table, the cookies and the atoms
// alike. A name missing here would leave a null pointer for strlen.
constexpr std::array<const char*, static_cast<std::size_t>(Atom::Count)> kNames = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "UTF8_STRING",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_PING",
    "_NET_WM_ICON",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_USER_TIME",
    "_NET_ACTIVE_WINDOW",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_MOTIF_WM_HINTS",
    "MORVELLO_TIMESTAMP",
};

}  // namespace

Atoms::Atoms(xcb_connection_t* connection) : connection_(connection) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    cookies_[i] =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(kNames[i])), kNames[i]);
}

// Runs once, since each cookie yields its reply a single time.
void Atoms::Collect() {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookies_[i], nullptr);
    if (!reply) FailOn(connection_, std::string("the X server did not name the atom ") + kNames[i]);
    atoms_[i] = reply->atom;
    std::free(reply);
  }
}

}  // namespace tk::x11
