#pragma once

#include "toolkit/core/Component.h"

namespace tk {

// A periodic tick delivered through the message loop. Enabling it takes a slot of the application's
// timer service; the first tick comes one interval later.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Raises EOutOfResources when the timer service is full; Enabled stays true then and the timer
  // never ticks.
  void SetEnabled(bool value);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);

  TNotifyEvent OnTimer;

  // Called by the message loop for each tick.
  void Tick();

 private:
  void Update();

  bool enabled_ = true;
  int interval_ = 1000;
  int slot_ = -1;
};

}  // namespace tk
