#pragma once

#include <memory>

#include "toolkit/backends/Backend.h"

namespace tk {

// The backend of the platform's window system, connected; throws when there is no display to use.
// Defined by the one backend the program is built on.
std::unique_ptr<Backend> CreateNativeBackend();

}  // namespace tk
