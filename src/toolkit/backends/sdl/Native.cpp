/*
 * Makes SDL the native backend; exceptions from its start-up reach the caller.
 */
#include "toolkit/backends/NativeBackend.h"
#include "toolkit/backends/sdl/SdlBackend.h"

namespace tk {

std::unique_ptr<Backend> CreateNativeBackend() {
  return CreateSdlBackend();
}

}  // namespace tk
