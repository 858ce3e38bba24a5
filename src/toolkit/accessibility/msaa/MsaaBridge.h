#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/AccessibleTracker.h"
#include "toolkit/accessibility/PlatformAccessibility.h"
#include "toolkit/accessibility/msaa/MsaaContext.h"
#include "toolkit/accessibility/msaa/MsaaEvents.h"
#include "toolkit/backends/WaitSource.h"
#include "toolkit/backends/win32/AccessibilityHost.h"

namespace tk::a11y::msaa {

// The application as MSAA clients (Windows' screen readers) see it. Nothing is built and nothing is
// watched until a client first asks a window for its object (WM_GETOBJECT): from then on the tracker
// runs when the loop goes idle and its changes go out as win events. Work that a client's call asks
// for (a press, a selection, the focus) is deferred to the message loop.
class MsaaBridge final : public PlatformAccessibility,
                         private MsaaContext,
                         private EventTargets,
                         private WaitSource {
 public:
  // Nullptr where the backend is not the Win32 one.
  static std::unique_ptr<MsaaBridge> Start(TApplication& application);
  ~MsaaBridge() override;

 private:
  MsaaBridge(TApplication& application, win32::AccessibilityHost& host);
  std::intptr_t Answer(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);
  void Idle();

  // MsaaContext
  void* NativeHandle(WindowHandle window) override;
  void Defer(std::function<void()> work) override;
  std::optional<Accessible> ObjectOfEventId(long id) override;
  // EventTargets
  void* WindowFor(const Accessible& object) override;
  long EventId(const Accessible& object) override;
  void DialogStarted(const Accessible& box, void* hwnd) override;
  void* DialogEnded(const Accessible& box) override;
  // WaitSource: woken by the backend, never by a descriptor.
  int Descriptor() const override { return -1; }
  bool WantsWrite() const override { return false; }
  std::optional<TimePoint> Deadline() const override { return std::nullopt; }
  void Dispatch() override;

  void Send(const AccessibleEvent& event);

  TApplication& application_;
  win32::AccessibilityHost& host_;
  std::shared_ptr<MsaaLink> link_;
  bool asked_ = false;  // a client asked: from then on changes are tracked and told
  AccessibleTracker tracker_;
  std::vector<std::function<void()>> deferred_;
  std::map<Accessible, long> ids_;
  std::map<long, Accessible> objects_;
  long nextId_ = 1;
  std::map<Accessible, void*> openDialogs_;
};

}  // namespace tk::a11y::msaa
