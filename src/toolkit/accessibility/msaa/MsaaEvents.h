#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/AccessibleTracker.h"
#include "toolkit/accessibility/msaa/MsaaContext.h"

namespace tk::a11y::msaa {

// Where the bridge's events go: the HWND an object's events are sent from, and the id that names the
// object in them.
class EventTargets {
 public:
  // Null where the object or its window is gone.
  virtual void* WindowFor(const Accessible& object) = 0;
  // CHILDID_SELF for a window's own object; a positive id, sent negated, for any other.
  virtual long EventId(const Accessible& object) = 0;
  // A box's start is remembered with its HWND, so that its end can be told once, even after it is gone
  // (when nothing may be asked of it any more). Ended returns the HWND, or null for no open box.
  virtual void DialogStarted(const Accessible& box, void* hwnd) = 0;
  virtual void* DialogEnded(const Accessible& box) = 0;

 protected:
  ~EventTargets() = default;
};

// Sends the system's win events (NotifyWinEvent) for a change the tracker found.
void SendWinEvents(const AccessibleEvent& event, EventTargets& targets);

// Answers WM_GETOBJECT for a window's object: the client area's IAccessible through
// LresultFromObject, loading COM on the first request; 0 (the system answers) for other object ids
// or when COM cannot be had.
std::intptr_t AnswerObjectRequest(const Accessible& windowObject, const std::shared_ptr<MsaaLink>& link,
                                  std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace tk::a11y::msaa
