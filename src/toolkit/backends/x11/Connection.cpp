/*
 * Opens the X display, finds the default screen and asks the server the first questions. The
 * constructor waits for the atoms, but leaves the resource string and the shared-memory version
 * pending until TakeResources and ShmTakesDescriptors want them; the destructor discards whichever
 * was not taken. AwaitReply waits on the server and the quit signal together, so a quit can end a
 * wait for a reply.
 */
#include "toolkit/backends/x11/Connection.h"

#include <poll.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <cstdlib>

#include "toolkit/backends/x11/EventWait.h"
#include "toolkit/backends/x11/ExtensionRequest.h"
#include "toolkit/backends/x11/Keyboard.h"
#include "toolkit/backends/x11/Monitor.h"
#include "toolkit/backends/x11/Reply.h"
#include "toolkit/core/Exception.h"

namespace tk::x11 {
namespace {

std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name && *name ? name : "(DISPLAY is not set)";
}

const char* DescribeError(int error) {
  switch (error) {
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
      return "the X server lacks an extension the program needs";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "out of memory talking to the X server";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return "a request was too long for the X server";
    case XCB_CONN_CLOSED_PARSE_ERR:
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "the display name is not valid";
    default:
      return "the connection to the X server was lost";
  }
}

}  // namespace

Connection::Connection() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, and that object still has to be
  // disconnected.
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    throw EBackendFailure("cannot open display " + DisplayName());
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Steps to the screen the display name chose; running out of screens first leaves it.rem at 0.
  for (int i = 0; it.rem && i < screenNumber; ++i)
    xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    throw EBackendFailure("cannot open display " + DisplayName() + ": no such screen");
  }
  screen_ = it.data;
  // Every first question goes out before any answer is awaited: one round trip for all.
  xcb_prefetch_extension_data(connection_, &shmExtension);
  PrefetchKeyboardExtension(connection_);
  PrefetchMonitorExtensions(connection_);
  constexpr std::uint32_t kLongestResources = 1u << 16;  // in 32-bit units: a quarter of a megabyte
  resources_ = xcb_get_property(connection_, 0, screen_->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                                kLongestResources);
  // The destructor does not run for a constructor that throws, so the connection is closed here.
  try {
    atoms_ = std::make_unique<Atoms>(connection_);
    atoms_->Collect();
  } catch (...) {
    xcb_disconnect(connection_);
    throw;
  }
  hasShm_ = PresentExtension(connection_, shmExtension) != nullptr;
  // This question can only follow the extension's own answer, which gives the code its requests
  // are sent under.
  if (hasShm_) {
    xcb_shm_query_version_request_t version{};
    shmVersionAsked_ = SendExtensionRequest(connection_, shmExtension, XCB_SHM_QUERY_VERSION, Answer::Reply,
                                            RequestBytes(version));
  }
}

bool Connection::ShmTakesDescriptors() const {
  if (shmVersionAsked_) {
    const auto version = Await<xcb_shm_query_version_reply_t>(*shmVersionAsked_);
    shmVersionAsked_.reset();
    shmTakesDescriptors_ = version && (version->major_version > 1 ||
                                       (version->major_version == 1 && version->minor_version >= 2));
  }
  return shmTakesDescriptors_;
}

// Gives the string once: the cookie is spent by the first call, so a later one returns nothing.
std::optional<std::string> Connection::TakeResources() {
  if (!resources_) return std::nullopt;
  const auto reply = Await<xcb_get_property_reply_t>(resources_->sequence);
  resources_.reset();
  // Format 8 means bytes; an absent property has format 0 and ends here as well.
  if (!reply || reply->format != 8) return std::nullopt;
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

Connection::~Connection() {
  if (!connection_) return;
  if (resources_) xcb_discard_reply(connection_, resources_->sequence);
  if (shmVersionAsked_) xcb_discard_reply(connection_, *shmVersionAsked_);
  xcb_disconnect(connection_);
}

void CheckConnection(xcb_connection_t* connection) {
  if (const int error = xcb_connection_has_error(connection)) throw EBackendFailure(DescribeError(error));
}

// A broken connection is reported first, as it is the likelier cause of the missing answer than
// the caller's problem.
void FailOn(xcb_connection_t* connection, const std::string& problem) {
  CheckConnection(connection);
  throw EBackendFailure(problem);
}

void Connection::Check() const {
  CheckConnection(connection_);
}

// The caller frees the reply, and the error too if it asked for one. Null comes back for a failed
// request, a lost connection or a quit; in the last two cases *error is left untouched.
void* Connection::AwaitReply(unsigned sequence, xcb_generic_error_t** error) const {
  // A request still in XCB's output buffer would never be answered, and the poll below has no
  // timeout.
  xcb_flush(connection_);
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* failure = nullptr;
    // Reads what the socket holds without waiting; events read meanwhile stay queued in XCB.
    if (xcb_poll_for_reply(connection_, sequence, &reply, &failure)) {
      if (error)
        *error = failure;
      else
        std::free(failure);
      return reply;
    }
    if (xcb_connection_has_error(connection_)) return nullptr;
    if (QuitSignalled()) {
      // Tells XCB to drop the answer when it arrives, as nobody will collect it now.
      xcb_discard_reply(connection_, sequence);
      return nullptr;
    }
    pollfd fds[2] = {{Descriptor(), POLLIN, 0}, {QuitSignalDescriptor(), POLLIN, 0}};
    // Without a quit descriptor only the socket is watched. An interrupted poll just goes round
    // the loop again.
    poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
  }
}

}  // namespace tk::x11
