#pragma once

#include <memory>

#include "toolkit/backends/Backend.h"

namespace tk {

// The backend on an X server through XCB. Throws EBackendFailure "cannot open display <name>" when
// there is no server to connect to.
std::unique_ptr<Backend> CreateX11Backend();

}  // namespace tk
