/*
 * Builds, but does not throw, an exception; call it before anything resets the last error.
 */
#include "toolkit/backends/win32/SystemFailure.h"

#include <windows.h>

#include "toolkit/backends/win32/WideText.h"

namespace tk::win32 {

EBackendFailure SystemFailure(const std::string& what) {
  return EBackendFailure(what + ": " + SystemMessage(GetLastError()));
}

}  // namespace tk::win32
