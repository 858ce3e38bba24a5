#include <memory>

#include "toolkit/accessibility/PlatformAccessibility.h"
#include "toolkit/accessibility/atspi/AtspiBridge.h"
#include "toolkit/forms/Application.h"

namespace tk::a11y {
namespace {

// The bridge opened in the program's first idle moment, once its first frame is on its way, rather
// than at start: loading the D-Bus library and joining the bus cost about a millisecond that the first
// frame need not wait for. A screen reader learns of the program when it joins, and of its active
// window and focus then.
class LateStart : public PlatformAccessibility {
 public:
  explicit LateStart(TApplication& application) : application_(application) {
    application_.SetIdleHook([this] { Idle(); });
  }
  ~LateStart() override {
    application_.SetIdleHook(nullptr);
    application_.SetKeyGate(nullptr);
  }
  LateStart(const LateStart&) = delete;
  LateStart& operator=(const LateStart&) = delete;

 private:
  void Idle() {
    if (!opened_) {
      opened_ = true;
      bridge_ = AtspiBridge::Open(application_);
      if (bridge_) application_.SetKeyGate(bridge_.get());
    }
    if (bridge_) bridge_->Idle();
  }

  TApplication& application_;
  bool opened_ = false;
  std::unique_ptr<AtspiBridge> bridge_;
};

}  // namespace

std::unique_ptr<PlatformAccessibility> StartAccessibility(TApplication& application) {
  if (!AtspiBridge::BusPossible()) return nullptr;
  return std::make_unique<LateStart>(application);
}

}  // namespace tk::a11y
