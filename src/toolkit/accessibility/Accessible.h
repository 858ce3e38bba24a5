#pragma once

#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/accessibility/AccessibleTypes.h"
#include "toolkit/graphics/Geometry.h"

namespace tk {
class TApplication;
class TComboBox;
class TControl;
class TForm;
}  // namespace tk

namespace tk::a11y {

// A keyboard shortcut: the modifier and the key's letter ("Alt+X").
struct Shortcut {
  std::string modifier;
  char key = 0;
  std::string Text() const { return modifier + "+" + key; }
};

// One line of a label's text as drawn, in characters of Name() and on the screen.
struct TextLine {
  int start = 0;  // the first character
  int end = 0;    // past the last drawn one; the spaces where the line broke belong to no line
  TRect extents;
  std::vector<TRect> characters;  // the box of each character from `start` to `end`
};

// One object as a screen reader sees it, read from the live controls whenever asked: the application,
// a form or control, a combo box's list, or one item of that list. A plain value; it holds no state of
// its own, so it can be kept, compared and looked up later (IsLive says whether it still exists).
class Accessible {
 public:
  enum class Kind : std::uint8_t { Application, Control, List, Item };

  static Accessible Root(TApplication& application) { return {Kind::Application, nullptr, -1, &application}; }
  static Accessible Of(TControl& control);

  Kind GetKind() const { return kind_; }
  TControl* Control() const { return control_; }
  int ItemIndex() const { return index_; }

  Role GetRole() const;
  std::string Name() const;
  // Words for what an image shows; empty for other objects.
  std::string Description() const;
  StateSet States() const;
  // In screen coordinates; empty where the object has no place on screen.
  TRect Extents() const;
  // The same in its window's client area, at 96 DPI: exact at every scale, where the window's own
  // place on the screen is known in screen pixels (a backend's native window).
  TRect ClientExtents() const;
  std::optional<a11y::Shortcut> KeyShortcut() const;

  // The objects this one stands in a relation to: a label and the control it names.
  std::vector<std::pair<Relation, Accessible>> Relations() const;

  std::optional<Accessible> Parent() const;
  std::vector<Accessible> Children() const;
  // The place among the parent's children, or -1 for the root.
  int IndexInParent() const;
  // Whether the object is still in the application's tree.
  bool IsLive() const;

  // Actions: "press" for push buttons. DoAction refuses (false) what the user could not do now.
  std::vector<std::string> Actions() const;
  bool DoAction(int index) const;

  // Selection among the list's items (single). Select refuses an item the user could not choose now.
  int SelectedItem() const;
  bool Select(int item) const;

  // The text that a label shows, which is its Name(), line by line as it is drawn.
  bool HasText() const { return GetRole() == Role::Label; }
  std::vector<TextLine> TextLines() const;

  friend bool operator==(const Accessible&, const Accessible&) = default;
  friend auto operator<=>(const Accessible&, const Accessible&) = default;

 private:
  Accessible(Kind kind, TControl* control, int index, TApplication* application)
      : kind_(kind), control_(control), index_(index), application_(application) {}
  TComboBox* Combo() const;
  TForm* Form() const;
  TRect ExtentsAt96Dpi(TForm& form) const;
  // A rectangle of the control's client area, on the screen.
  TRect ClientToScreen(TRect rect) const;
  bool FormTakesInput() const;

  Kind kind_;
  TControl* control_;
  int index_;
  TApplication* application_;
};

}  // namespace tk::a11y
