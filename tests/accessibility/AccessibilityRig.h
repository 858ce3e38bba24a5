#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramRig.h"
#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/AccessibleTracker.h"

namespace app::test {

using namespace tk::a11y;

// One line per object: its depth in indentation, role, quoted name and states, as a screen reader
// would walk it.
inline std::string Describe(const Accessible& object) {
  std::string line = std::string(RoleName(object.GetRole())) + " '" + object.Name() + "'";
  const StateSet states = object.States();
  for (int i = 0; i < static_cast<int>(State::Count); ++i)
    if (states.Has(static_cast<State>(i))) line += std::string(" ") + StateName(static_cast<State>(i));
  return line;
}

inline void Walk(const Accessible& object, int depth, std::vector<std::string>& lines) {
  lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + Describe(object));
  for (const Accessible& child : object.Children())
    Walk(child, depth + 1, lines);
}

inline std::vector<std::string> Tree(const Accessible& object) {
  std::vector<std::string> lines;
  Walk(object, 0, lines);
  return lines;
}

// The events of one type, each as "<role> '<name>'", in the order reported.
inline std::vector<std::string> Named(const std::vector<AccessibleEvent>& events,
                                      AccessibleEvent::Type type) {
  std::vector<std::string> named;
  for (const AccessibleEvent& e : events)
    if (e.type == type)
      named.push_back(std::string(RoleName(e.object.GetRole())) + " '" + e.object.Name() + "'");
  return named;
}

// The program on a headless screen with a tracker that records every change it reports.
class AccessibilityRig : public ProgramRig {
 public:
  AccessibilityRig() { tracker_.Update(); }

  // Lets the loop settle, then takes the changes since the last call.
  std::vector<AccessibleEvent> Changes() {
    Application->ProcessMessages();
    tracker_.Update();
    return std::exchange(events_, {});
  }
  static Accessible Of(tk::TControl* control) { return Accessible::Of(*control); }
  // What a screen reader that starts to listen now is told.
  std::vector<AccessibleEvent> Announcement() {
    tracker_.Announce();
    return std::exchange(events_, {});
  }

 private:
  std::vector<AccessibleEvent> events_;
  AccessibleTracker tracker_{Accessible::Root(*Application),
                             [this](const AccessibleEvent& e) { events_.push_back(e); }};
};

}  // namespace app::test
