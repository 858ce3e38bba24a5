// The X11 backend's wait: what ends it (the connection, a wait source's descriptor or deadline, an
// interrupt, the caller's deadline) with pipes standing in for the X connection and the sources.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "toolkit/backends/x11/EventWait.h"

namespace {

using namespace std::chrono_literals;
using tk::TimePoint;
using tk::x11::EventWait;

TimePoint Now() {
  return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now().time_since_epoch());
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int Read() const { return fds[0]; }
  int Write() const { return fds[1]; }
  void Fill() const { ASSERT_EQ(write(fds[1], "x", 1), 1); }
};

class Source : public tk::WaitSource {
 public:
  Source(int fd, bool wantsWrite = false, std::optional<TimePoint> deadline = std::nullopt)
      : fd_(fd), wantsWrite_(wantsWrite), deadline_(deadline) {}
  int Descriptor() const override { return fd_; }
  bool WantsWrite() const override { return wantsWrite_; }
  std::optional<TimePoint> Deadline() const override { return deadline_; }
  void Dispatch() override {}

 private:
  int fd_;
  bool wantsWrite_;
  std::optional<TimePoint> deadline_;
};

TEST(EventWait, EndsAtTheCallersDeadlineWhenNothingIsReady) {
  Pipe connection;
  Pipe quiet;
  EventWait wait(connection.Read());
  Source source(quiet.Read());
  wait.Add(source);
  const auto result = wait.Wait(Now(), Now() + 20ms);
  EXPECT_FALSE(result.interrupted);
  EXPECT_EQ(result.source, nullptr);
}

TEST(EventWait, NamesTheSourceWhoseDescriptorIsReadable) {
  Pipe connection;
  Pipe quiet;
  Pipe busy;
  EventWait wait(connection.Read());
  Source idle(quiet.Read());
  Source ready(busy.Read());
  wait.Add(idle);
  wait.Add(ready);
  busy.Fill();
  EXPECT_EQ(wait.Wait(Now(), std::nullopt).source, &ready);
}

TEST(EventWait, WakesForWritingOnlyWhenTheSourceHasOutputQueued) {
  Pipe connection;
  Pipe out;
  EventWait wait(connection.Read());
  Source reading(out.Write());  // a pipe's write end is always writable, never readable
  wait.Add(reading);
  EXPECT_EQ(wait.Wait(Now(), Now() + 20ms).source, nullptr) << "nothing to write: no wake-up";
  wait.Remove(reading);
  Source writing(out.Write(), true);
  wait.Add(writing);
  EXPECT_EQ(wait.Wait(Now(), std::nullopt).source, &writing);
}

TEST(EventWait, AnEarlierSourceDeadlineEndsTheWaitAndNamesTheSource) {
  Pipe connection;
  Pipe quiet;
  EventWait wait(connection.Read());
  Source timed(quiet.Read(), false, Now() + 10ms);
  wait.Add(timed);
  // The wait ends at the source's deadline, not for ever; the source is then due.
  const auto result = wait.Wait(Now(), std::nullopt);
  EXPECT_EQ(result.source, nullptr);
  EXPECT_EQ(wait.DueSource(Now()), &timed);
  EXPECT_EQ(wait.Wait(Now(), std::nullopt).source, &timed) << "a source past its deadline is ready at once";
}

TEST(EventWait, TheConnectionEndsTheWaitWithoutNamingASource) {
  Pipe connection;
  EventWait wait(connection.Read());
  connection.Fill();
  const auto result = wait.Wait(Now(), std::nullopt);
  EXPECT_FALSE(result.interrupted);
  EXPECT_EQ(result.source, nullptr);
}

class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, EndsTheWaitAsAQuitRequest) {
  Pipe connection;
  EventWait wait(connection.Read());
  ASSERT_EQ(raise(GetParam()), 0);  // caught by the wait's handler, not the default that ends the process
  EXPECT_TRUE(wait.Wait(Now(), std::nullopt).interrupted);
  EXPECT_FALSE(wait.Wait(Now(), Now() + 1ms).interrupted) << "one signal, one quit request";
}

// An interrupt, a termination, and the hang-up a logoff or a closed terminal sends.
INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
