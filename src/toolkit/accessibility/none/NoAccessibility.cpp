#include "toolkit/accessibility/PlatformAccessibility.h"

namespace tk::a11y {

// A build without a platform bridge: the tree is still there for tests, but nobody outside reads it.
std::unique_ptr<PlatformAccessibility> StartAccessibility(TApplication&) {
  return nullptr;
}

}  // namespace tk::a11y
