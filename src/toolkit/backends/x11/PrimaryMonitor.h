#pragma once

#include <optional>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/Monitor.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// The primary monitor, asked as soon as the extensions are known, so that the answer is there at the
// first centring, and kept: the server tells every change of the monitors (the screen resized, a
// monitor set or deleted) by a ConfigureNotify of the root window, and only that makes it ask again.
class PrimaryMonitor {
 public:
  explicit PrimaryMonitor(const Connection& connection);
  ~PrimaryMonitor();
  PrimaryMonitor(const PrimaryMonitor&) = delete;
  PrimaryMonitor& operator=(const PrimaryMonitor&) = delete;

  // In screen pixels; `rootSize` stands where neither extension names a monitor.
  TRect Get(TSize rootSize);
  // The root window was configured: what was kept may be stale.
  void ScreenChanged();

 private:
  const Connection& connection_;
  std::optional<MonitorQuestions> asked_;
  std::optional<TRect> primary_;
};

}  // namespace tk::x11
