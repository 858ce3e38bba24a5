/*
 * Finds changes by comparing snapshots: each update walks the whole tree, compares it with the
 * stored one, replaces that and sends the differences to the sink. Snapshots are maps keyed by the
 * object itself, so an object is recognised by its kind, control address and index. Telling a
 * newly listening reader where the focus is works apart from this, reading the live tree and
 * leaving the snapshot alone.
 */
#include "toolkit/accessibility/AccessibleTracker.h"

#include <algorithm>

#include "toolkit/controls/Image.h"

namespace tk::a11y {

using Type = AccessibleEvent::Type;

AccessibleTracker::AccessibleTracker(Accessible root, Sink sink) : root_(root), sink_(std::move(sink)) {}

void AccessibleTracker::Walk(const Accessible& object, const Accessible& parent, int index,
                             std::map<Accessible, Seen>& into) const {
  const void* picture = nullptr;
  if (auto* image = dynamic_cast<TImage*>(object.Control());
      image && object.GetKind() == Accessible::Kind::Control)
    picture = image->Picture().Graphic();
  // The picture is kept as a bare address for comparison and is never followed, so it does no harm
  // if the old picture is gone.
  into.emplace(object, Seen{parent, index, object.Name(), object.States(), picture, object.SelectedItem()});
  const std::vector<Accessible> children = object.Children();
  for (std::size_t i = 0; i < children.size(); ++i)
    Walk(children[i], object, static_cast<int>(i), into);
}

void AccessibleTracker::Update() {
  std::map<Accessible, Seen> now;
  Walk(root_, root_, -1, now);
  // The first tree is only stored; otherwise each existing object would be reported as added.
  if (!started_) {
    started_ = true;
    seen_ = std::move(now);
    return;
  }
  // Removed objects may already be destroyed, so only their stored values are used. Items are
  // keyed by index: deleting the first of three renames items 0 and 1 and removes item 2.
  std::vector<AccessibleEvent> events;
  for (const auto& [object, before] : seen_)
    if (!now.contains(object)) events.push_back({Type::ChildRemoved, object, before.parent, before.index});
  for (const auto& [object, seen] : now) {
    const auto before = seen_.find(object);
    if (before == seen_.end()) {
      events.push_back({Type::ChildAdded, object, seen.parent, seen.index});
      // A new window that comes up active and focused is told as any other: shown, activated, focused.
      Seen unseen = seen;
      unseen.states.Set(State::Active, false);
      unseen.states.Set(State::Focused, false);
      if (seen.parent == root_) unseen.states.Set(State::Showing, false);
      Compare(object, unseen, seen, events);
      continue;
    }
    Compare(object, before->second, seen, events);
  }
  // Stored before any event goes out, so a sink that calls Update() again compares with the new
  // tree and does not repeat these events.
  seen_ = std::move(now);
  // Where the focus and the activation left is told before where they went, so the last word stands.
  auto arrives = [](const AccessibleEvent& e) {
    return e.type == Type::Focused || e.type == Type::WindowActivated ||
           (e.type == Type::StateChanged && e.value &&
            (e.state == State::Focused || e.state == State::Active));
  };
  // Map order follows kinds and addresses, so the control gaining focus may come before the one
  // losing it. The stable partition moves arrivals to the end and keeps the order within both
  // groups, so WindowShown still precedes WindowActivated.
  std::stable_partition(events.begin(), events.end(), [&](const AccessibleEvent& e) { return !arrives(e); });
  for (const AccessibleEvent& event : events)
    sink_(event);
}

void AccessibleTracker::Announce() {
  for (const Accessible& window : root_.Children()) {
    if (!window.States().Has(State::Active)) continue;
    AccessibleEvent active{Type::StateChanged, window, root_};
    active.state = State::Active;
    active.value = true;
    sink_(active);
    sink_({Type::WindowActivated, window, root_});
    std::vector<Accessible> pending = window.Children();
    while (!pending.empty()) {
      const Accessible object = pending.back();
      pending.pop_back();
      if (object.States().Has(State::Focused)) {
        // Each object reached here lies below a window, so Parent() has a value.
        AccessibleEvent focused{Type::StateChanged, object, *object.Parent()};
        focused.state = State::Focused;
        focused.value = true;
        sink_(focused);
        sink_({Type::Focused, object, *object.Parent()});
        return;
      }
      const std::vector<Accessible> children = object.Children();
      pending.insert(pending.end(), children.begin(), children.end());
    }
    // Only the first active window is told; if nothing in it has the focus, its activation is all
    // that is reported.
    return;
  }
}

void AccessibleTracker::Compare(const Accessible& object, const Seen& before, const Seen& now,
                                std::vector<AccessibleEvent>& events) const {
  if (before.name != now.name) events.push_back({Type::NameChanged, object, before.parent});
  if (before.picture != now.picture) events.push_back({Type::VisibleDataChanged, object, before.parent});
  if (before.selected != now.selected) {
    // A closed list is not on the screen: the choice is the combo box's, which shows it.
    const bool closed = object.GetKind() == Accessible::Kind::List && !now.states.Has(State::Showing);
    // For a list, Parent() is its combo box.
    events.push_back({Type::SelectionChanged, closed ? *object.Parent() : object, before.parent});
  }
  if (before.states == now.states) return;
  // The root is recorded as its own parent and would pass this test, but its states are empty and
  // it has returned above.
  const bool window = before.parent == root_;
  const bool hidden = window && before.states.Has(State::Showing) && !now.states.Has(State::Showing);
  auto report = [&](State state) {
    const bool is = now.states.Has(state);
    if (before.states.Has(state) == is) return;
    // WindowShown goes before the Showing change, while WindowHidden below follows it.
    if (window && state == State::Showing && is) events.push_back({Type::WindowShown, object, root_});
    AccessibleEvent change{Type::StateChanged, object, before.parent};
    change.state = state;
    change.value = is;
    events.push_back(change);
    if (window && state == State::Active)
      events.push_back({is ? Type::WindowActivated : Type::WindowDeactivated, object, root_});
    if (hidden && state == State::Showing) events.push_back({Type::WindowHidden, object, root_});
    if (state == State::Focused && is) events.push_back({Type::Focused, object, before.parent});
  };
  // A window that comes is shown before it is activated; one that goes is deactivated before it is
  // hidden.
  for (int i = 0; i < static_cast<int>(State::Count); ++i)
    if (!hidden || static_cast<State>(i) != State::Showing) report(static_cast<State>(i));
  // Showing was skipped in the loop for a window that goes, so its deactivation is already in the
  // list when it is reported here.
  if (hidden) report(State::Showing);
}

}  // namespace tk::a11y
