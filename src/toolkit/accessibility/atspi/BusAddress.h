#pragma once

#include <string_view>

namespace tk::a11y {

// Whether a D-Bus address ("unix:path=/run/user/1000/bus;tcp:host=...") names at least one place a
// client might connect to: a Unix socket path that exists as a socket, or a transport that cannot be
// checked without connecting (abstract sockets, TCP, launchers). Checked before sd-bus is loaded, so
// that an address left behind by an ended session maps no library.
bool BusMayBeReachable(std::string_view address);

}  // namespace tk::a11y
