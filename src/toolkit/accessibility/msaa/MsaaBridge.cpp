/*
 * Connects the running application to MSAA clients on Win32. A client's request for a window's
 * object goes through Answer, and the first one that succeeds switches on tracking. After that,
 * Idle lets the tracker look for changes, and Send turns them into win events, asking this class
 * for the window handles and ids they carry. Work that clients ask for waits in a queue that Defer
 * fills and Dispatch empties. The host and the application hold callbacks with a bare pointer to
 * the bridge, so the destructor has to take them back.
 */
#include "toolkit/accessibility/msaa/MsaaBridge.h"

#include "toolkit/accessibility/msaa/WindowTree.h"
#include "toolkit/forms/Application.h"

namespace tk::a11y {

std::unique_ptr<PlatformAccessibility> StartAccessibility(TApplication& application) {
  return msaa::MsaaBridge::Start(application);
}

}  // namespace tk::a11y

namespace tk::a11y::msaa {

std::unique_ptr<MsaaBridge> MsaaBridge::Start(TApplication& application) {
  auto* host = dynamic_cast<win32::AccessibilityHost*>(&application.WindowSystem());
  if (!host) return nullptr;
  std::unique_ptr<MsaaBridge> bridge(new MsaaBridge(application, *host));
  host->SetObjectRequestHandler(
      [b = bridge.get()](WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) {
        return b->Answer(window, wParam, lParam);
      });
  application.SetIdleHook([b = bridge.get()] { b->Idle(); });
  return bridge;
}

MsaaBridge::MsaaBridge(TApplication& application, win32::AccessibilityHost& host)
    : application_(application),
      host_(host),
      link_(std::make_shared<MsaaLink>()),
      tracker_(Accessible::Root(application), [this](const AccessibleEvent& event) { Send(event); }) {
  link_->context = this;
}

MsaaBridge::~MsaaBridge() {
  // Objects that clients still hold answer as disconnected from now on.
  link_->context = nullptr;
  host_.SetObjectRequestHandler(nullptr);
  application_.WindowSystem().RemoveWaitSource(*this);
  application_.SetIdleHook(nullptr);
}

std::intptr_t MsaaBridge::Answer(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) {
  TForm* form = application_.FindForm(window);
  if (!form) return 0;
  const std::intptr_t answer = AnswerObjectRequest(Accessible::Of(*form), link_, wParam, lParam);
  // A request answered with 0, such as one for another object id, does not start the tracking.
  if (answer && !asked_) {
    asked_ = true;
    // The tree as the client first sees it; changes from here on are told.
    tracker_.Update();
  }
  return answer;
}

void MsaaBridge::Idle() {
  if (asked_) tracker_.Update();
}

void* MsaaBridge::NativeHandle(WindowHandle window) {
  return window ? host_.NativeHandle(window) : nullptr;
}

void MsaaBridge::Defer(std::function<void()> work) {
  deferred_.push_back(std::move(work));
  host_.Wake(*this);
}

void MsaaBridge::Dispatch() {
  // Each piece of work may run a modal loop, in which clients call again and defer more.
  while (!deferred_.empty()) {
    // Moved out and erased before it runs: work that defers more grows the vector, which may move
    // its elements, and a nested Dispatch must not find the same work again.
    std::function<void()> work = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    work();
  }
}

std::optional<Accessible> MsaaBridge::ObjectOfEventId(long id) {
  const auto it = objects_.find(id);
  if (it == objects_.end() || !it->second.IsLive()) return std::nullopt;
  return it->second;
}

void* MsaaBridge::WindowFor(const Accessible& object) {
  return NativeHandle(WindowOf(object));
}

void MsaaBridge::DialogStarted(const Accessible& box, void* hwnd) {
  if (hwnd) openDialogs_[box] = hwnd;
}

void* MsaaBridge::DialogEnded(const Accessible& box) {
  const auto it = openDialogs_.find(box);
  if (it == openDialogs_.end()) return nullptr;
  void* hwnd = it->second;
  openDialogs_.erase(it);
  return hwnd;
}

// Gives an object its number at first use and the same one afterwards. The first object gets 1,
// which Notify sends as -1; nextId_ moves on only when an object was added, so numbers are not
// reused. Both maps must change together, since ObjectOfEventId reads the reverse one.
long MsaaBridge::EventId(const Accessible& object) {
  if (IsWindowObject(object)) return 0;
  auto [it, added] = ids_.try_emplace(object, nextId_);
  if (added) objects_.emplace(nextId_++, object);
  return it->second;
}

// The event goes out before the id is forgotten, because the destroy event must carry the id that
// clients already know.
void MsaaBridge::Send(const AccessibleEvent& event) {
  SendWinEvents(event, *this);
  if (event.type != AccessibleEvent::Type::ChildRemoved) return;
  // The object is gone: its id now names nothing.
  if (const auto it = ids_.find(event.object); it != ids_.end()) {
    objects_.erase(it->second);
    ids_.erase(it);
  }
}

}  // namespace tk::a11y::msaa
