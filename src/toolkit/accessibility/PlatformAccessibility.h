#pragma once

#include <memory>

namespace tk {
class TApplication;
}

namespace tk::a11y {

// The platform's screen readers' view of the application while it lives.
class PlatformAccessibility {
 public:
  virtual ~PlatformAccessibility() = default;
};

// Makes the application's windows and controls readable by the platform's assistive tools; nothing
// (and no cost) when the platform has no accessibility service running or the build has no bridge.
std::unique_ptr<PlatformAccessibility> StartAccessibility(TApplication& application);

}  // namespace tk::a11y
