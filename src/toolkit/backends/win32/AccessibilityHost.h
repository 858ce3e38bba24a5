#pragma once

#include <cstdint>
#include <functional>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/WaitSource.h"

namespace tk::win32 {

// What the Win32 backend offers a bridge to the system's screen readers (MSAA), which lives above the
// backends: the native window behind a handle, the WM_GETOBJECT requests its windows receive, and a
// way back into the message loop from a call that arrives inside the system's dispatch.
class AccessibilityHost {
 public:
  // Answers WM_GETOBJECT for one of the backend's windows (wParam, lParam as the message has them):
  // the result of LresultFromObject, or 0 to leave the request to the system.
  using ObjectRequest =
      std::function<std::intptr_t(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam)>;
  virtual void SetObjectRequestHandler(ObjectRequest handler) = 0;
  // The HWND; null for a handle that is gone.
  virtual void* NativeHandle(WindowHandle window) = 0;
  // WaitEvent hands out a SourceReady event for `source` once it is back in its own loop, outside the
  // call being dispatched; the application then calls its Dispatch. RemoveWaitSource forgets it.
  virtual void Wake(WaitSource& source) = 0;

 protected:
  ~AccessibilityHost() = default;
};

}  // namespace tk::win32
