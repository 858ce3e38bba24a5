#pragma once

#include <functional>

#include "toolkit/accessibility/atspi/SdBus.h"
#include "toolkit/backends/Backend.h"

namespace tk::a11y {

// One D-Bus connection waited on by the message loop beside the window system: no thread of its own,
// and no wake-up unless the bus has something or a call of ours times out. Each dispatch handles a
// bounded number of messages, so that a flood of calls cannot starve the windows; the rest wait for
// the next pass of the loop.
class BusConnection : public WaitSource {
 public:
  // Takes the bus; `afterDispatch` runs after each dispatch, outside every bus callback.
  BusConnection(const SdBus& sd, sd_bus* bus, Backend& backend, std::function<void()> afterDispatch);
  ~BusConnection() override;
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  sd_bus* Bus() const { return bus_; }
  // Whether the loop waits on this connection: false where the backend cannot wait on descriptors,
  // and once the connection is lost.
  bool Joined() const { return joined_; }

  int Descriptor() const override;
  bool WantsWrite() const override;
  std::optional<TimePoint> Deadline() const override;
  void Dispatch() override;

 private:
  static constexpr int kMessagesPerDispatch = 64;

  const SdBus& sd_;
  sd_bus* bus_;
  Backend& backend_;
  std::function<void()> afterDispatch_;
  bool joined_ = false;
};

}  // namespace tk::a11y
