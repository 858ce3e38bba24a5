#pragma once

#include <algorithm>
#include <deque>
#include <optional>

#include "toolkit/backends/Backend.h"

namespace tk::x11 {

// The events translated from the server's, in order, until the toolkit takes them.
class EventQueue {
 public:
  BackendEvent& Push(BackendEvent::Type type, WindowHandle window) {
    BackendEvent& event = events_.emplace_back();
    event.type = type;
    event.window = window;
    return event;
  }

  std::optional<BackendEvent> Take() {
    if (events_.empty()) return std::nullopt;
    const BackendEvent event = events_.front();
    events_.pop_front();
    return event;
  }

  // A destroyed window's events name a handle that is no longer valid.
  void Drop(WindowHandle window) {
    std::erase_if(events_, [window](const BackendEvent& e) { return e.window == window; });
  }
  // News of one kind that the caller has taken in otherwise.
  void Drop(WindowHandle window, BackendEvent::Type type) {
    std::erase_if(events_, [=](const BackendEvent& e) { return e.window == window && e.type == type; });
  }

 private:
  std::deque<BackendEvent> events_;
};

}  // namespace tk::x11
