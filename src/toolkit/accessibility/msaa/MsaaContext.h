#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/backends/Backend.h"

namespace tk::a11y::msaa {

// What an MSAA object needs of the bridge while a client holds it.
class MsaaContext {
 public:
  // The HWND of one of the program's windows; null once it is gone.
  virtual void* NativeHandle(WindowHandle window) = 0;
  // Runs `work` from the message loop, after the client's call has returned: a press may open a
  // modal box, whose loop must not run inside the call.
  virtual void Defer(std::function<void()> work) = 0;
  // The object that events named with `id`; nothing for an id never given or an object that is gone.
  virtual std::optional<Accessible> ObjectOfEventId(long id) = 0;

 protected:
  ~MsaaContext() = default;
};

// Held by every object handed out; the bridge clears it when it goes, and every call after that is
// answered as disconnected. Clients may hold an object for as long as they like.
struct MsaaLink {
  MsaaContext* context = nullptr;
};

}  // namespace tk::a11y::msaa
