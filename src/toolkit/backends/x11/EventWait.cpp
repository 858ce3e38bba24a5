#include "toolkit/backends/x11/EventWait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>

#include "toolkit/core/Exception.h"

namespace tk::x11 {
namespace {

// The signal handler's only way out: a byte into a pipe that the wait watches.
int signalPipe[2] = {-1, -1};
// What the session sends to end a program: an interrupt, a termination, and the hang-up of a logoff or of
// a closed terminal.
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(kQuitSignals)];

void OnSignal(int) {
  // The handler may interrupt code that is about to read errno, and write can change it.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
  errno = saved;
}

// The signals taken from the pipe so far, each one byte.
long signalsTaken = 0;

void DrainSignals() {
  if (signalPipe[0] < 0) return;
  char bytes[16];
  for (ssize_t n; (n = read(signalPipe[0], bytes, sizeof bytes)) > 0;)
    signalsTaken += n;
}

}  // namespace

bool QuitSignalled() {
  DrainSignals();
  return signalsTaken > 0;
}

int QuitSignalDescriptor() {
  return signalPipe[0];
}

EventWait::EventWait(int connection) : connection_(connection) {
  // Without the pipe a signal would kill the program instead of ending it through its exit steps.
  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    const int error = errno;
    signalPipe[0] = signalPipe[1] = -1;
    throw EBackendFailure(std::string("cannot watch for signals: ") + std::strerror(error));
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kQuitSignals); ++i)
    sigaction(kQuitSignals[i], &action, &previous[i]);
}

EventWait::~EventWait() {
  if (signalPipe[0] < 0) return;
  for (std::size_t i = 0; i < std::size(kQuitSignals); ++i)
    sigaction(kQuitSignals[i], &previous[i], nullptr);
  close(signalPipe[0]);
  close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
  signalsTaken = 0;
}

void EventWait::Add(WaitSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void EventWait::Remove(WaitSource& source) {
  std::erase(sources_, &source);
}

WaitSource* EventWait::DueSource(TimePoint now) const {
  for (WaitSource* source : sources_)
    if (const auto due = source->Deadline(); due && *due <= now) return source;
  return nullptr;
}

bool EventWait::NewSignal() {
  DrainSignals();
  if (signalsTaken == signalsReported_) return false;
  signalsReported_ = signalsTaken;
  return true;
}

EventWait::Result EventWait::Wait(TimePoint now, std::optional<TimePoint> deadline) {
  if (NewSignal()) return {true, nullptr};
  if (WaitSource* due = DueSource(now)) return {false, due};
  for (WaitSource* source : sources_)
    if (const auto due = source->Deadline(); due && (!deadline || *due < *deadline)) deadline = due;

  std::vector<pollfd> fds;
  fds.reserve(2 + sources_.size());
  fds.push_back({connection_, POLLIN, 0});
  if (signalPipe[0] >= 0) fds.push_back({signalPipe[0], POLLIN, 0});
  const std::size_t firstSource = fds.size();
  for (WaitSource* source : sources_)
    fds.push_back(
        {source->Descriptor(), static_cast<short>(POLLIN | (source->WantsWrite() ? POLLOUT : 0)), 0});

  timespec timeout{};
  timespec* timeoutPointer = nullptr;
  if (deadline) {
    const auto span = std::max(*deadline - now, TimePoint::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    timeout = {static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
    timeoutPointer = &timeout;
  }
  // A signal ends the wait early; the pipe then says which.
  if (ppoll(fds.data(), fds.size(), timeoutPointer, nullptr) <= 0) return {NewSignal(), nullptr};
  if (NewSignal()) return {true, nullptr};
  for (std::size_t i = firstSource; i < fds.size(); ++i)
    if (fds[i].revents) return {false, sources_[i - firstSource]};
  return {};
}

}  // namespace tk::x11
