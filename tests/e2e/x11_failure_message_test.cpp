// What the X11 backend says when the server fails it: a broken connection is named as such, never
// blamed on the extension or the atom that happened to be asked for last.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <string>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/core/Exception.h"

namespace {

std::string FailureOf(xcb_connection_t* connection, const std::string& problem) {
  try {
    tk::x11::FailOn(connection, problem);
  } catch (const tk::EBackendFailure& e) {
    return e.what();
  }
  return "no failure";
}

TEST(X11Failure, ABrokenConnectionIsNamedInsteadOfWhatWasAskedLast) {
  // A server that goes away, or sends what is no X protocol, during the setup: the connection is broken.
  for (const std::string& sent : {std::string(), std::string(64, '\x5a')}) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    if (!sent.empty()) {
      ASSERT_EQ(write(pair[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    }
    // The server's end stops sending but still takes what the client writes.
    shutdown(pair[1], SHUT_WR);
    xcb_connection_t* connection = xcb_connect_to_fd(pair[0], nullptr);
    ASSERT_NE(xcb_connection_has_error(connection), 0);
    EXPECT_EQ(FailureOf(connection, "the X server lacks the keyboard extension (XKB)"),
              "the connection to the X server was lost")
        << sent.size() << " bytes sent";
    xcb_disconnect(connection);
    close(pair[1]);
  }
}

}  // namespace
