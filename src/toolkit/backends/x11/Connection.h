#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>

#include "toolkit/backends/x11/Atoms.h"

namespace tk::x11 {

// The connection to the X server and what the backend reads of it once: the screen, the atoms, the
// extensions it uses.
class Connection {
 public:
  // Throws EBackendFailure "cannot open display <name>" when there is no server to talk to.
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  xcb_connection_t* Get() const { return connection_; }
  xcb_screen_t& Screen() const { return *screen_; }
  xcb_window_t Root() const { return screen_->root; }
  const Atoms& Atom() const { return *atoms_; }
  int Descriptor() const { return xcb_get_file_descriptor(connection_); }
  bool HasShm() const { return hasShm_; }
  // The root window's RESOURCE_MANAGER as xrdb set it when the connection was made, asked for with the
  // first questions; nothing when it is unset or was taken already.
  std::optional<std::string> TakeResources();

  // Throws EBackendFailure once the connection is broken: the server went away or refused a request.
  void Check() const;
  // Sends what is queued. A broken connection is left for the next Check, so that windows can be
  // taken down while the program ends on a lost display.
  void Flush() const { xcb_flush(connection_); }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  std::unique_ptr<Atoms> atoms_;
  bool hasShm_ = false;
  std::optional<xcb_get_property_cookie_t> resources_;
};

}  // namespace tk::x11
