#pragma once

#include <string>

#include "toolkit/core/Exception.h"

namespace tk::win32 {

// `what` failed, with the system's reason for the last error of this thread.
EBackendFailure SystemFailure(const std::string& what);

}  // namespace tk::win32
