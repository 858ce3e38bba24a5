#include "toolkit/backends/NativeBackend.h"
#include "toolkit/backends/win32/Win32Backend.h"

namespace tk {

// A Windows program's error output reaches no one: a backend that cannot start says so in a box.
std::unique_ptr<Backend> CreateNativeBackend() {
  try {
    return CreateWin32Backend();
  } catch (const std::exception& e) {
    ShowSystemErrorBox(ProgramFileTitle(), e.what());
    throw;
  }
}

}  // namespace tk
