#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/accessibility/Accessible.h"

namespace tk::a11y {

// A change that screen readers follow.
struct AccessibleEvent {
  enum class Type : std::uint8_t {
    ChildAdded,    // `object` is new under `parent`
    ChildRemoved,  // `object` left `parent`; it may no longer exist
    NameChanged,
    StateChanged,        // `state` became `value`
    Focused,             // `object` took the keyboard focus
    WindowShown,         // a form appeared on the screen
    WindowHidden,        // a form left the screen
    WindowActivated,     // a form became the active window
    WindowDeactivated,   // a form stopped being the active window
    VisibleDataChanged,  // an image shows another picture
    SelectionChanged,    // the list's selected item changed; the combo box's own while its list is closed
  };
  Type type;
  Accessible object;
  Accessible parent;  // for ChildAdded and ChildRemoved
  int index = -1;     // the place under the parent, for ChildAdded and ChildRemoved
  State state = State::Count;
  bool value = false;
};

// Compares the tree with the one it saw last time and reports what changed, so that no control has to
// announce its own changes. Cheap enough to run whenever the message loop goes idle.
class AccessibleTracker {
 public:
  using Sink = std::function<void(const AccessibleEvent&)>;
  AccessibleTracker(Accessible root, Sink sink);

  // Reports every change since the last call (the first call takes the tree as it is, silently).
  void Update();
  // Reports the active window and its focused control as if they had just become so: for a screen
  // reader that starts to listen now.
  void Announce();

 private:
  struct Seen {
    Accessible parent;
    int index;
    std::string name;
    StateSet states;
    const void* picture;
    int selected;
  };
  void Walk(const Accessible& object, const Accessible& parent, int index,
            std::map<Accessible, Seen>& into) const;
  void Compare(const Accessible& object, const Seen& before, const Seen& now,
               std::vector<AccessibleEvent>& events) const;

  Accessible root_;
  Sink sink_;
  std::map<Accessible, Seen> seen_;
  bool started_ = false;
};

}  // namespace tk::a11y
