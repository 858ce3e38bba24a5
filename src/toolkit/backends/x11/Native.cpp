/*
 * Makes X11 the native backend by forwarding to CreateX11Backend.
 */
#include "toolkit/backends/NativeBackend.h"
#include "toolkit/backends/x11/X11Backend.h"

namespace tk {

std::unique_ptr<Backend> CreateNativeBackend() {
  return CreateX11Backend();
}

}  // namespace tk
