/*
 * Keeps a component's enabled flag and interval matched to a slot in the application's timer
 * service. Construction and changed settings go through Update, which gives up the old slot before
 * it asks for another.
 */
#include "toolkit/forms/Timer.h"

#include <chrono>

#include "toolkit/core/Exception.h"
#include "toolkit/forms/Application.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  Update();
}

TTimer::~TTimer() {
  if (slot_ >= 0 && Application) Application->Timers().Stop(slot_);
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Update();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Update();
}

void TTimer::Tick() {
  if (OnTimer) OnTimer(this);
}

void TTimer::Update() {
  if (!Application) return;
  TimerService& timers = Application->Timers();
  // Stopping first frees this timer's own place before Start counts the slots in use. Resetting
  // slot_ keeps a skipped or failed start from leaving an old index behind.
  if (slot_ >= 0) {
    timers.Stop(slot_);
    slot_ = -1;
  }
  if (!enabled_ || interval_ <= 0) return;
  slot_ = timers.Start(this, std::chrono::milliseconds(interval_), Application->WindowSystem().Now());
  if (slot_ < 0) throw EOutOfResources("Not enough timers available");
}

namespace {

const auto kTimerClass = ClassRegistration<TTimer>("TTimer")
                             .Bool("Enabled", &TTimer::SetEnabled)
                             .Int("Interval", &TTimer::SetInterval)
                             .Event("OnTimer", &TTimer::OnTimer);

}  // namespace

}  // namespace tk
