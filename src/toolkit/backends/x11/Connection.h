#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>

#include "toolkit/backends/x11/Atoms.h"
#include "toolkit/backends/x11/Reply.h"

namespace tk::x11 {

// Raises EBackendFailure for a problem found in what the server said: the connection's own error when
// it is broken, since a stream cut or garbled leaves every later answer missing and would otherwise be
// blamed on whatever was asked last.
[[noreturn]] void FailOn(xcb_connection_t* connection, const std::string& problem);
// Raises the connection's error when it is broken.
void CheckConnection(xcb_connection_t* connection);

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
  // Whether the server takes shared memory as a descriptor (MIT-SHM 1.2), so that no System V segment
  // is needed; asked with the first questions, the answer read at the first need.
  bool ShmTakesDescriptors() const;
  // The root window's RESOURCE_MANAGER as xrdb set it when the connection was made, asked for with the
  // first questions; nothing when it is unset or was taken already.
  std::optional<std::string> TakeResources();

  // Throws EBackendFailure once the connection is broken: the server went away or refused a request.
  void Check() const;
  // Waits for the answer to request `sequence` by polling, never blocked in XCB, so that a quit signal
  // ends the wait however long the server is silent. The reply, or nullptr when the request failed (its
  // error in `*error` when asked for), the connection broke or a quit signal came (the reply is then
  // dropped when it arrives).
  void* AwaitReply(unsigned sequence, xcb_generic_error_t** error = nullptr) const;
  template <typename T>
  Reply<T> Await(unsigned sequence, xcb_generic_error_t** error = nullptr) const {
    return Own(static_cast<T*>(AwaitReply(sequence, error)));
  }
  // Sends what is queued. A broken connection is left for the next Check, so that windows can be
  // taken down while the program ends on a lost display.
  void Flush() const { xcb_flush(connection_); }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  std::unique_ptr<Atoms> atoms_;
  bool hasShm_ = false;
  std::optional<xcb_get_property_cookie_t> resources_;
  mutable std::optional<unsigned> shmVersionAsked_;
  mutable bool shmTakesDescriptors_ = false;
};

}  // namespace tk::x11
