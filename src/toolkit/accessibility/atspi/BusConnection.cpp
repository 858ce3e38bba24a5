#include "toolkit/accessibility/atspi/BusConnection.h"

#include <poll.h>
#include <time.h>

#include <cstdint>

namespace tk::a11y {

BusConnection::BusConnection(const SdBus& sd, sd_bus* bus, Backend& backend,
                             std::function<void()> afterDispatch)
    : sd_(sd), bus_(bus), backend_(backend), afterDispatch_(std::move(afterDispatch)) {
  joined_ = backend_.AddWaitSource(*this);
}

BusConnection::~BusConnection() {
  if (joined_) backend_.RemoveWaitSource(*this);
  // Closed without flushing: a bus that accepted the connection and never answers would otherwise
  // hold the ending program until sd-bus gave up on it, a minute and a half later. What is still
  // queued is only news for screen readers about windows that are going anyway.
  sd_.close_unref(bus_);
}

int BusConnection::Descriptor() const {
  return sd_.get_fd(bus_);
}

bool BusConnection::WantsWrite() const {
  const int events = sd_.get_events(bus_);
  return events > 0 && (events & POLLOUT);
}

std::optional<TimePoint> BusConnection::Deadline() const {
  std::uint64_t due = 0;
  if (sd_.get_timeout(bus_, &due) < 0 || due == UINT64_MAX) return std::nullopt;
  // The bus counts on the monotonic clock in microseconds; the loop on the backend's clock.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t nowUs = static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  const std::int64_t left =
      due > static_cast<std::uint64_t>(nowUs) ? static_cast<std::int64_t>(due) - nowUs : 0;
  return backend_.Now() + std::chrono::microseconds(left);
}

void BusConnection::Dispatch() {
  for (int i = 0; i < kMessagesPerDispatch && joined_; ++i) {
    const int r = sd_.process(bus_, nullptr);
    if (r == 0) break;
    // A lost connection stays readable for ever: leave the loop rather than spin on it.
    if (r < 0) {
      backend_.RemoveWaitSource(*this);
      joined_ = false;
    }
  }
  if (afterDispatch_) afterDispatch_();
}

}  // namespace tk::a11y
