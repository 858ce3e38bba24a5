#pragma once

#include <memory>

#include "toolkit/backends/Backend.h"

namespace tk {

// Real windows through SDL2 (X11, or Wayland where SDL runs on it). Raises tk::Exception when no
// display can be opened.
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace tk
