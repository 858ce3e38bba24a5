/*
 * Checks BusMayBeReachable against real files in a temporary folder: a bound socket, a plain file
 * and a name that does not exist. The fixture makes the folder anew for each test and removes it
 * afterwards. One test goes through a table of addresses, the other points XDG_RUNTIME_DIR at the
 * folder and takes the socket and then the variable away.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "toolkit/accessibility/atspi/BusAddress.h"

namespace {

namespace fs = std::filesystem;
using tk::a11y::BusMayBeReachable;

// A folder with a listening-capable Unix socket named `bus` and a plain file beside it.
class BusFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("bus-address-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    socket_ = (dir_ / "bus").string();
    // bind fails on a path that exists, so a socket left by an earlier run with the same pid has
    // to go.
    fs::remove(socket_);
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd_, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating zero copied below.
    ASSERT_LT(socket_.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socket_.c_str(), socket_.size() + 1);
    // Binding creates the socket file; nothing listens on it, so a true answer cannot come from a
    // successful connection.
    ASSERT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    file_ = (dir_ / "file").string();
    std::ofstream(file_) << "not a socket";
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when fd_ may still be -1.
    if (fd_ >= 0) close(fd_);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string socket_, file_;
  int fd_ = -1;
};

TEST_F(BusFolder, OnlyAnAddressNamingAPlaceThatMayAnswerCounts) {
  std::string escaped = socket_;
  // Each step passes the three characters just written: "/tmp" becomes "%2ftmp" and the search
  // goes on at the "t".
  for (std::size_t at = 0; (at = escaped.find('/', at)) != std::string::npos; at += 3)
    escaped.replace(at, 1, "%2f");
  const struct {
    std::string address;
    bool reachable;
  } cases[] = {
      {"unix:path=" + socket_, true},
      {"unix:path=" + escaped, true},
      {"unix:path=" + socket_ + ",guid=0123456789abcdef", true},
      {"unix:path=" + (dir_ / "gone").string(), false},
      {"unix:path=" + file_, false},
      {"unix:path=%zz", false},
      {"unix:path=%2", false},
      {"unix:path=" + (dir_ / "gone").string() + ";unix:path=" + socket_, true},  // the second entry
      {"unix:abstract=/tmp/dbus-1234", true},                                     // no file to look at
      {"tcp:host=localhost,port=1", true},                                        // only a connect tells
      {"unix:tmpdir=/tmp", false},  // where a server listens, not where a client goes
      {"", false},
      {"garbage", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BusMayBeReachable(c.address), c.reachable) << c.address;
}

TEST_F(BusFolder, TheRuntimeFolderIsWhereTheUsersBusIs) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string before = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  EXPECT_TRUE(BusMayBeReachable("unix:runtime=yes"));
  // The folder stays, so the answer must now turn on the socket alone.
  fs::remove(socket_);
  EXPECT_FALSE(BusMayBeReachable("unix:runtime=yes"));
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(BusMayBeReachable("unix:runtime=yes"));
  // A variable that was unset before stays unset.
  if (saved) setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
}

}  // namespace
