#pragma once

#include <cstdint>
#include <initializer_list>

namespace tk::a11y {

// What an object is to a screen reader.
enum class Role : std::uint8_t {
  Application,
  Frame,   // a main window
  Dialog,  // any other window
  Panel,
  Image,
  Label,
  ComboBox,
  List,  // a combo box's list of items
  ListItem,
  PushButton,
  Unknown,
};

enum class State : std::uint8_t {
  Enabled,
  Sensitive,  // takes input now: enabled, and its window too
  Focusable,
  Focused,
  Showing,  // visible, and every parent too
  Visible,
  Active,  // the active window
  Modal,
  Selectable,
  Selected,
  Default,  // the button that Enter presses
  Expandable,
  Expanded,
  Collapsed,
  Pressed,  // a push button held down
  Count,
};

// How one object stands to another.
enum class Relation : std::uint8_t {
  LabelFor,    // this label names the other object
  LabelledBy,  // the other object is this one's label
};

class StateSet {
 public:
  constexpr StateSet() = default;
  constexpr StateSet(std::initializer_list<State> states) {
    for (State s : states)
      Set(s);
  }
  constexpr bool Has(State s) const { return (bits_ >> static_cast<unsigned>(s)) & 1u; }
  constexpr void Set(State s, bool on = true) {
    const std::uint32_t bit = 1u << static_cast<unsigned>(s);
    bits_ = on ? (bits_ | bit) : (bits_ & ~bit);
  }
  constexpr std::uint32_t Bits() const { return bits_; }
  friend constexpr bool operator==(StateSet, StateSet) = default;

 private:
  std::uint32_t bits_ = 0;
};

const char* RoleName(Role role);
const char* StateName(State state);

}  // namespace tk::a11y
