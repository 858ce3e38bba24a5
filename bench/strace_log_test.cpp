/*
 * Feeds short hand-written strace logs, held in string streams, to the log readers and checks what
 * they extract. One group covers waits: parsing them into wake-ups, then finding a timer run's
 * ticks among those wake-ups. The other covers start-up: round trips up to the first idle wait,
 * the moment the X connection stands, and the call total of a strace summary. Several tests also
 * pin down when a reader must give no value instead of a number.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "StraceLog.h"

namespace bench {
namespace {

std::vector<WakeUp> Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseWakeUps(in);
}

TEST(StraceLog, ReadsEachKindOfWaitWithItsReturnTimeAndTimeout) {
  const auto wakeUps = Parse(
      "4711  100.000000 poll([{fd=3, events=POLLIN}], 1, 10) = 0 (Timeout) <0.010050>\n"
      "4711  100.020000 poll([{fd=3, events=POLLIN}], 1, -1) = 1 ([{fd=3, revents=POLLIN}]) <0.001000>\n"
      "4711  100.030000 ppoll([{fd=3, events=POLLIN}], 1, {tv_sec=0, tv_nsec=2500000}, NULL, 8) = 0 "
      "(Timeout) "
      "<0.002600>\n"
      "4711  100.040000 restart_syscall(<... resuming interrupted poll ...>) = 1 <0.000500>\n"
      "4711  100.050000 writev(3, [{iov_base=\"\", iov_len=4}], 1) = 4 <0.000010>\n"
      "100.060000 poll([{fd=3, events=POLLIN}], 1, 0) = 0 (Timeout) <0.000004>\n");
  // Asserted, not merely expected, because the indexing below would run past the end of a shorter
  // vector.
  ASSERT_EQ(wakeUps.size(), 5u) << "writev is not a wait";

  // A wake-up is dated by its return: the call's start, 100.000000, plus its duration, 0.010050.
  EXPECT_DOUBLE_EQ(wakeUps[0].at, 100.010050);
  EXPECT_EQ(wakeUps[0].result, 0);
  EXPECT_EQ(wakeUps[0].timeoutMs, 10.0);
  EXPECT_TRUE(wakeUps[0].TimedOut());

  EXPECT_EQ(wakeUps[1].result, 1);
  EXPECT_FALSE(wakeUps[1].timeoutMs) << "-1 waits for ever";
  EXPECT_FALSE(wakeUps[1].TimedOut());

  // ppoll gives its timeout as a timespec, so 0 s and 2500000 ns must come out as 2.5 ms.
  EXPECT_EQ(wakeUps[2].timeoutMs, 2.5);
  EXPECT_TRUE(wakeUps[2].TimedOut());

  EXPECT_EQ(wakeUps[3].result, 1);
  // A restarted call doesn't show the timeout of the poll it resumes, so none is reported.
  EXPECT_FALSE(wakeUps[3].timeoutMs);

  // This line has no leading process id and must still parse.
  EXPECT_EQ(wakeUps[4].timeoutMs, 0.0);
  EXPECT_FALSE(wakeUps[4].TimedOut()) << "a look without waiting is no timer";
}

TEST(StraceLog, JoinsAWaitSplitByAnotherThread) {
  // Thread 10's wait starts first but returns last, so it comes second in the result. Its timeout,
  // 10 ms, stands only in the unfinished half, its result and duration only in the resumed half.
  const auto wakeUps = Parse(
      "10 200.000000 poll([{fd=3, events=POLLIN}], 1, 10 <unfinished ...>\n"
      "11 200.001000 poll([{fd=7, events=POLLIN}], 1, -1) = 1 ([{fd=7, revents=POLLIN}]) <0.000100>\n"
      "10 200.010100 <... poll resumed>) = 0 (Timeout) <0.010100>\n"
      "12 200.020000 <... poll resumed>) = 0 (Timeout) <0.010100>\n");
  ASSERT_EQ(wakeUps.size(), 2u) << "a resumed half without its start is dropped";
  EXPECT_DOUBLE_EQ(wakeUps[0].at, 200.001100);
  // The resumed line is stamped at the return already; adding its duration again would give
  // 200.020200.
  EXPECT_DOUBLE_EQ(wakeUps[1].at, 200.010100);
  EXPECT_EQ(wakeUps[1].timeoutMs, 10.0);
  EXPECT_TRUE(wakeUps[1].TimedOut());
}

TEST(StraceLog, TicksStartAtTheLastInputBeforeTheFirstTimeOut) {
  // Each entry is the return time in seconds, the result and the timeout in milliseconds. The
  // first real time-out is at 1.510 and the last input before it at 1.500, so that is the press.
  // The zero-timeout look at 1.501 is neither, and the release at 1.515 is no tick.
  const std::vector<WakeUp> wakeUps = {
      {1.000, 1, std::nullopt},  // focus
      {1.500, 1, std::nullopt},  // the key press
      {1.501, 0, 0.0},           // a look at the queue while painting
      {1.510, 0, 10.0},          // tick 1
      {1.515, 1, 5.0},           // the key release, between two ticks
      {1.520, 0, 5.0},           // tick 2
      {1.530, 0, 10.0},          // tick 3
      {2.000, 1, std::nullopt},  // the close box
  };
  const auto trace = FindTicks(wakeUps);
  ASSERT_TRUE(trace);
  EXPECT_DOUBLE_EQ(trace->pressAt, 1.500);
  EXPECT_EQ(trace->ticks, (std::vector<double>{1.510, 1.520, 1.530}));
}

TEST(StraceLog, NoTicksWithoutATimeOutOrWithoutAPressBeforeIt) {
  // The only zero result here had a zero timeout, so it doesn't count as a time-out.
  EXPECT_FALSE(FindTicks({{1.0, 1, std::nullopt}, {2.0, 0, 0.0}}));
  EXPECT_FALSE(FindTicks({{1.0, 0, 10.0}, {2.0, 0, 10.0}}));
  EXPECT_FALSE(FindTicks({}));
}

TEST(StraceLog, AnswerWaitsCountUntilTheFirstLongWaitAfterTheFirstFrame) {
  // Parts of stack frame names: a wait with one of them in its stack is the program waiting for
  // events, not for an answer.
  const std::vector<std::string> events = {"xcb_wait_for_event", "EventWait::Wait"};
  const std::string log =
      "7 10.000 poll([{fd=3, events=POLLIN|POLLOUT}], 1, -1) = 1 ([{fd=3, revents=POLLOUT}]) <0.000010>\n"
      " > /lib/libxcb.so.1(xcb_wait_for_reply+0x61) [0xeea1]\n"
      "7 10.001 poll([{fd=3, events=POLLIN}], 1, -1) = 1 ([{fd=3, revents=POLLIN}]) <0.000300>\n"
      " > /lib/libc.so.6(poll+0x10) [0xfb950]\n"
      " > /lib/libxcb.so.1(xcb_wait_for_reply+0x61) [0xeea1]\n"
      "7 10.002 poll([{fd=3, events=POLLIN}], 1, -1) = 1 ([{fd=3, revents=POLLIN}]) <0.040000>\n"
      " > /lib/libxcb.so.1(xcb_wait_for_reply+0x61) [0xeea1]\n"
      "7 10.050 ppoll([{fd=3, events=POLLIN}], 1, NULL, NULL, 8) = 1 ([{fd=3, revents=POLLIN}]) <0.000200>\n"
      " > /bin/morvello(tk::x11::EventWait::Wait(long)+0x40) [0x1]\n"
      "7 10.055 ppoll([{fd=3, events=POLLIN}], 1, {tv_sec=0, tv_nsec=9000000}, NULL, 8) = 1 <0.000100>\n"
      " > /bin/morvello(tk::x11::WindowManager::LearnFrame(unsigned int)+0x40) [0x1]\n"
      "7 10.060 ppoll([{fd=3, events=POLLIN}], 1, {tv_sec=0, tv_nsec=50000000}, NULL, 8) = 0 (Timeout) "
      "<0.050100>\n"
      " > /bin/morvello(tk::x11::EventWait::Wait(long)+0x40) [0x1]\n"
      "7 10.201 poll([{fd=3, events=POLLIN}], 1, -1) = 1 ([{fd=3, revents=POLLIN}]) <0.000300>\n";
  std::istringstream first(log);
  // The first frame is at 10.045 and a wait over 0.02 s is long. The waits at 10.001, 10.002 and
  // 10.055 count; the one that returned for POLLOUT doesn't. The 40 ms wait is over by 10.042,
  // before the frame, so the 50 ms one at 10.060 ends the count.
  EXPECT_EQ(AnswerWaitsUntilIdle(first, 10.045, 0.02, events), 3)
      << "two replies and one asked-for change; the long wait before the first frame is no idle, the loop's "
         "wait for events no answer";
  std::istringstream unfinished(
      "7 10.001 poll([{fd=3, events=POLLIN}], 1, -1) = 1 ([{fd=3, revents=POLLIN}]) <0.000300>\n"
      "7 10.050 poll([{fd=3, events=POLLIN}], 1, -1\n"
      " > /lib/libxcb.so.1(xcb_wait_for_event+0x4a) [0xf07a]\n");
  EXPECT_EQ(AnswerWaitsUntilIdle(unfinished, 10.01, 0.02, events), 1) << "a wait the log ends in is idle";
  std::istringstream busy("7 10.001 poll([{fd=3, events=POLLIN}], 1, -1) = 1 <0.000300>\n");
  // The log stops with no long wait after the frame, so there is no value, not a partial count of
  // 1.
  EXPECT_FALSE(AnswerWaitsUntilIdle(busy, 10.0, 0.02, events));
}

TEST(StraceLog, TheXConnectionEndsAtTheConnectThatWorked) {
  std::istringstream connection(
      "7 10.000000 execve(\"/usr/bin/floor\", [\"floor\"], 0x7ffd /* 20 vars */) = 0 <0.000300>\n"
      "7 10.002000 connect(3, {sa_family=AF_UNIX, sun_path=@\"/tmp/.X11-unix/X0\"}, 20) = -1 ECONNREFUSED "
      "<0.000010>\n"
      "7 10.003000 connect(3, {sa_family=AF_UNIX, sun_path=\"/tmp/.X11-unix/X0\"}, 110) = 0 <0.000500>\n");
  const auto found = FindXConnection(connection);
  ASSERT_TRUE(found);
  // The start of execve, without its duration.
  EXPECT_DOUBLE_EQ(found->exec, 10.0);
  // The refused connect is passed over; the next one starts at 10.003 and takes 0.0005 s.
  EXPECT_NEAR(found->connected, 10.0035, 1e-9);
  std::istringstream none("7 10.000000 execve(\"/usr/bin/floor\", [\"floor\"], 0x7ffd) = 0 <0.000300>\n");
  EXPECT_FALSE(FindXConnection(none));
}

TEST(StraceLog, SummaryCallsReadsTheTotalLine) {
  std::istringstream summary(
      "% time     seconds  usecs/call     calls    errors syscall\n"
      "------ ----------- ----------- --------- --------- ----------------\n"
      " 60.00    0.000030          10         3           poll\n"
      " 40.00    0.000020          10         2         1 recvmsg\n"
      "------ ----------- ----------- --------- --------- ----------------\n"
      "100.00    0.000050          10         5         1 total\n");
  EXPECT_EQ(SummaryCalls(summary), 5);

  // The errors column is blank when no call failed, so the calls can't be found by counting back
  // from the name.
  std::istringstream withoutErrors("100.00    0.000000           0         0           total\n");
  EXPECT_EQ(SummaryCalls(withoutErrors), 0);

  std::istringstream nothingCounted("\n");
  EXPECT_EQ(SummaryCalls(nothingCounted), 0) << "strace leaves the summary empty when nothing was called";

  // Without a total line the 3 calls listed must not pass for the sum, nor the result for the 0 of
  // an empty summary.
  std::istringstream cutShort(
      "% time     seconds  usecs/call     calls    errors syscall\n"
      " 60.00    0.000030          10         3           poll\n");
  EXPECT_FALSE(SummaryCalls(cutShort));
}

}  // namespace
}  // namespace bench
