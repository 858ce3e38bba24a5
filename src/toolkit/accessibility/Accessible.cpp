/*
 * Answers a screen reader's questions about the application, its controls and a combo box's list
 * and items by reading the live controls on every call. A list or item object carries its combo
 * box as the control and is told apart by kind and index, so most methods branch on the kind first
 * and then on the control's class. Places on the screen are worked out from the form's client
 * origin and then multiplied by the window's scale. The two methods that act on a control first
 * check that the user could do the same now. An object kept for later must pass IsLive before
 * anything else is asked, because the other methods follow its control pointer.
 */
#include "toolkit/accessibility/Accessible.h"

#include <algorithm>

#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/DropDownList.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/core/AccessKey.h"
#include "toolkit/core/Resources.h"
#include "toolkit/forms/Application.h"
#include "toolkit/forms/Form.h"
#include "toolkit/graphics/FontFace.h"

namespace tk::a11y {

namespace {

// The dropped list is the combo box's own popup, shown as the combo box's list, not as a control.
bool IsPopup(const TControl& control) {
  return dynamic_cast<const TDropDownList*>(&control) != nullptr;
}

// Looks through the form's direct children alone and returns the first open list, or null when
// none is open. Callers treat null as "no highlight" or "no place on the screen".
const TDropDownList* OpenList(const TForm& form) {
  for (TControl* child : form.Controls())
    if (auto* list = dynamic_cast<const TDropDownList*>(child); list && list->IsOpen()) return list;
  return nullptr;
}

// Where the form's client area lies on the screen.
TPoint ClientOrigin(TForm& form) {
  // Without a window there is no frame to ask for, so the form's own position stands in for the
  // client corner.
  if (!form.HandleAllocated()) return {form.Left(), form.Top()};
  Backend& backend = Application->WindowSystem();
  const TPoint outer = backend.WindowPosition(form.Handle());
  const FrameExtents frame = backend.WindowFrame(form.Handle());
  // WindowPosition gives the outer corner, so the frame is added to reach the client area: a
  // window at (100, 50) with a frame of 4 on the left and 24 on top has its client origin at (104,
  // 74).
  return {outer.x + frame.left, outer.y + frame.top};
}

// Searches depth first and compares addresses; `target` itself is never followed, so IsLive can
// pass a pointer to a control that may be gone. The parent does not count as its own content,
// which is why IsLive compares the form separately.
bool ContainsControl(const TWinControl& parent, const TControl* target) {
  for (TControl* child : parent.Controls()) {
    if (child == target) return true;
    if (auto* win = dynamic_cast<const TWinControl*>(child); win && ContainsControl(*win, target))
      return true;
  }
  return false;
}

}  // namespace

// Index -1 and the global Application are the same for every control, so two objects made for one
// control compare equal. Searches among siblings and the tracker's map keys depend on that.
Accessible Accessible::Of(TControl& control) {
  return {Kind::Control, &control, -1, Application};
}

TComboBox* Accessible::Combo() const {
  return dynamic_cast<TComboBox*>(control_);
}

TForm* Accessible::Form() const {
  return control_ ? GetParentForm(*control_) : nullptr;
}

// Asks the form as well as the control, so a button on a disabled or hidden form refuses input
// even if nothing on the button itself changed. A non-null form also proves that control_ is not
// null, so the form has to be tested first.
bool Accessible::FormTakesInput() const {
  TForm* form = Form();
  return form && form->Enabled() && form->Visible() && control_->EffectivelyEnabled();
}

Role Accessible::GetRole() const {
  switch (kind_) {
    case Kind::Application:
      return Role::Application;
    case Kind::List:
      return Role::List;
    case Kind::Item:
      return Role::ListItem;
    case Kind::Control:
      break;
  }
  if (auto* form = dynamic_cast<TForm*>(control_))
    return form->Kind() == WindowKind::Main ? Role::Frame : Role::Dialog;
  if (dynamic_cast<TPanel*>(control_)) return Role::Panel;
  if (dynamic_cast<TImage*>(control_)) return Role::Image;
  if (dynamic_cast<TLabel*>(control_)) return Role::Label;
  if (dynamic_cast<TComboBox*>(control_)) return Role::ComboBox;
  if (dynamic_cast<TButton*>(control_)) return Role::PushButton;
  return Role::Unknown;
}

std::string Accessible::Name() const {
  switch (kind_) {
    case Kind::Application:
      return application_->Title();
    case Kind::List:
      return {};
    case Kind::Item:
      // The index is not checked here: an item kept while the list got shorter must go through
      // IsLive first.
      return Combo()->Items()[static_cast<std::size_t>(index_)];
    case Kind::Control:
      break;
  }
  if (auto* image = dynamic_cast<TImage*>(control_)) {
    const std::string description = Description();
    return description.empty() ? std::string(image->Picture().Name()) : description;
  }
  // A combo box reads as the item it shows; its label is told by the relation.
  if (TComboBox* combo = Combo()) return combo->Text();
  // A label that does not show access keys draws its caption literally, so the caption is returned
  // untouched; other captions have their access key markers taken out by ParseAccessKeys.
  if (auto* label = dynamic_cast<TLabel*>(control_); label && !label->ShowAccelChar())
    return label->Caption();
  return ParseAccessKeys(control_->Caption()).shown;
}

// Name() falls back to the picture's own name when this is empty, so a picture without a
// description has to give an empty string, not a placeholder.
std::string Accessible::Description() const {
  auto* image = kind_ == Kind::Control ? dynamic_cast<TImage*>(control_) : nullptr;
  if (!image) return {};
  return std::string(DescribeResource(image->Picture().Name()));
}

std::vector<std::pair<Relation, Accessible>> Accessible::Relations() const {
  std::vector<std::pair<Relation, Accessible>> relations;
  TForm* form = kind_ == Kind::Control ? Form() : nullptr;
  if (!form) return relations;
  if (auto* label = dynamic_cast<TLabel*>(control_)) {
    // The target is looked up in the form's tree by address before Of(*target) follows it, so a
    // label pointing outside its form reports no relation.
    if (TWinControl* target = label->FocusControl(); target && ContainsControl(*form, target))
      relations.emplace_back(Relation::LabelFor, Of(*target));
    return relations;
  }
  // Controls do not know their labels, so the reverse relation is found by visiting the whole
  // form, nested containers included. Several labels may name one control and each gives an entry;
  // taking from the back means their order is not the order on the form.
  std::vector<TControl*> pending(form->Controls().begin(), form->Controls().end());
  while (!pending.empty()) {
    TControl* control = pending.back();
    pending.pop_back();
    if (auto* label = dynamic_cast<TLabel*>(control); label && label->FocusControl() == control_)
      relations.emplace_back(Relation::LabelledBy, Of(*label));
    if (auto* win = dynamic_cast<TWinControl*>(control))
      pending.insert(pending.end(), win->Controls().begin(), win->Controls().end());
  }
  return relations;
}

// Lines() gives the text as drawn, while offsets must count characters of Name(). Each drawn line
// is therefore searched for in the name, from where the previous one ended, and its boxes are
// built from glyph advances.
std::vector<TextLine> Accessible::TextLines() const {
  std::vector<TextLine> lines;
  auto* label = kind_ == Kind::Control ? dynamic_cast<TLabel*>(control_) : nullptr;
  if (!label || !Form()) return lines;
  const std::string text = Name();
  // Character indices of the text's bytes, as screen readers count offsets.
  std::vector<int> charAt(text.size() + 1, 0);
  // A UTF-8 continuation byte (10xxxxxx) takes the index of the character it belongs to: the bytes
  // of "aéb" map to 0, 1, 1, 2. The loop also visits text.size(), which gets the character count
  // (3 here), so a line that ends with the text has a valid end.
  for (std::size_t i = 0, n = 0; i <= text.size(); ++i) {
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
      charAt[i] = static_cast<int>(n) - 1;
      continue;
    }
    charAt[i] = static_cast<int>(n++);
  }
  const FontFace& face = label->Font().Face();
  const int height = label->Font().LineHeight();
  // Markers are taken out of a drawn line only when the label shows access keys and does not wrap;
  // wrapped lines are searched for just as Lines() gives them.
  const bool accel = label->ShowAccelChar() && !label->WordWrap();
  std::size_t cursor = 0;
  int y = 0;
  for (const std::string& drawn : label->Lines()) {
    const std::string shown = accel ? ParseAccessKeys(drawn).shown : drawn;
    // Starting at the cursor keeps repeated words apart: "no no" broken into two lines matches at
    // 0 and then at 3, and the space at 2 belongs to neither. An empty or unmatched line becomes
    // an empty range at the cursor, so it still takes up its height.
    const std::size_t at = shown.empty() ? std::string::npos : text.find(shown, cursor);
    const std::size_t begin = at == std::string::npos ? cursor : at;
    const std::size_t end = at == std::string::npos ? cursor : at + shown.size();
    TextLine line;
    line.start = charAt[begin];
    line.end = charAt[end];
    int x = 0;
    // NextCodePoint moves `next` past one whole character, so a multi-byte character gets one box.
    // After the loop x is the sum of the advances, which is the width of the line's extents.
    for (std::size_t i = begin; i < end;) {
      std::size_t next = i;
      const int advance = face.Glyph(NextCodePoint(text, next)).advance;
      line.characters.push_back(ClientToScreen(TRect::FromSize(x, y, advance, height)));
      x += advance;
      i = next;
    }
    line.extents = ClientToScreen(TRect::FromSize(0, y, x, height));
    lines.push_back(std::move(line));
    cursor = end;
    y += height;
  }
  return lines;
}

StateSet Accessible::States() const {
  StateSet states;
  if (kind_ == Kind::Application) return states;
  TForm* form = Form();
  const bool formShowing = form && form->Visible();
  if (kind_ == Kind::List || kind_ == Kind::Item) {
    const TComboBox* combo = Combo();
    // The combo box's own flag is not enough: a dropped list on a hidden form is not on the
    // screen.
    const bool dropped = combo->DroppedDown() && combo->Showing() && formShowing;
    states.Set(State::Enabled, combo->EffectivelyEnabled());
    states.Set(State::Sensitive, FormTakesInput());
    states.Set(State::Visible, dropped);
    states.Set(State::Showing, dropped);
    if (kind_ == Kind::Item) {
      states.Set(State::Selectable);
      // Selected follows the combo box's choice and Focused the list's highlight, so two different
      // items can hold them while the user moves through the list.
      states.Set(State::Selected, index_ == combo->ItemIndex());
      // While the list is dropped, the keys move its highlight: that item has the keyboard.
      const TDropDownList* list = dropped ? OpenList(*form) : nullptr;
      states.Set(State::Focused, list && combo->Focused() && index_ == list->HotIndex());
    }
    return states;
  }
  // A form is answered completely here; the control states below, such as Focusable, are not set
  // for it.
  if (form == control_) {
    states.Set(State::Enabled, form->Enabled());
    states.Set(State::Sensitive, form->Enabled());
    states.Set(State::Visible, form->Visible());
    states.Set(State::Showing, form->Visible());
    states.Set(State::Active, form->Active());
    states.Set(State::Modal, form->Kind() == WindowKind::ModalBox);
    return states;
  }
  states.Set(State::Enabled, control_->EffectivelyEnabled());
  // Enabled speaks of the control, while Sensitive also needs its form to be enabled and visible.
  states.Set(State::Sensitive, FormTakesInput());
  states.Set(State::Visible, control_->Visible());
  states.Set(State::Showing, control_->Showing() && formShowing);
  if (auto* win = dynamic_cast<TWinControl*>(control_)) {
    states.Set(State::Focusable, win->TabStop());
    // A combo box hands the keyboard to its list while the list is dropped.
    const TComboBox* dropped = Combo();
    states.Set(State::Focused, win->Focused() && !(dropped && dropped->DroppedDown()));
    states.Set(State::Default, win->KeyWants() & kwDefault);
  }
  if (auto* button = dynamic_cast<TButton*>(control_)) states.Set(State::Pressed, button->Pressed());
  if (const TComboBox* combo = Combo()) {
    states.Set(State::Expandable);
    states.Set(State::Expanded, combo->DroppedDown());
    states.Set(State::Collapsed, !combo->DroppedDown());
  }
  return states;
}

TRect Accessible::Extents() const {
  if (kind_ == Kind::Application) return {};
  TForm* form = Form();
  if (!form) return {};
  const TRect extents = ExtentsAt96Dpi(*form);
  // Screen readers point and magnify in the screen's own pixels.
  const int factor = form->HandleAllocated() ? Application->WindowSystem().WindowScale(form->Handle()) : 1;
  // Position and size are scaled together: (10, 20, 110, 45) at factor 2 becomes (20, 40, 220,
  // 90).
  return {extents.left * factor, extents.top * factor, extents.right * factor, extents.bottom * factor};
}

TRect Accessible::ClientExtents() const {
  TForm* form = Form();
  if (kind_ == Kind::Application || !form) return {};
  const TRect extents = ExtentsAt96Dpi(*form);
  // Must come before the offset, or the empty rectangle of a closed list would be moved to a
  // meaningless place.
  if (extents.IsEmpty()) return {};
  const TPoint origin = ClientOrigin(*form);
  return extents.Offset(-origin.x, -origin.y);
}

// `rect` is relative to the control: with a client origin at x 104 and the control at x 10 in the
// form, a left edge of 5 lands at 119, or 238 at scale 2.
TRect Accessible::ClientToScreen(TRect rect) const {
  TForm* form = Form();
  if (!form) return {};
  const TPoint origin = ClientOrigin(*form);
  const TPoint at = control_->FormOrigin();
  const TRect placed = rect.Offset(origin.x + at.x, origin.y + at.y);
  const int factor = form->HandleAllocated() ? Application->WindowSystem().WindowScale(form->Handle()) : 1;
  return {placed.left * factor, placed.top * factor, placed.right * factor, placed.bottom * factor};
}

TRect Accessible::ExtentsAt96Dpi(TForm& form) const {
  const TPoint origin = ClientOrigin(form);
  if (control_ == &form) {
    if (!form.HandleAllocated()) return TRect::FromSize(origin.x, origin.y, form.Width(), form.Height());
    const FrameExtents frame = Application->WindowSystem().WindowFrame(form.Handle());
    // Taking the frame off the client origin gives back the outer corner, and the frame is added
    // to the size: a 300 by 200 form with a frame of 4, 24, 4 and 4 (left, top, right, bottom)
    // measures 308 by 228.
    return TRect::FromSize(origin.x - frame.left, origin.y - frame.top,
                           form.Width() + frame.left + frame.right, form.Height() + frame.top + frame.bottom);
  }
  const TPoint at = control_->FormOrigin();
  const TRect field =
      TRect::FromSize(origin.x + at.x, origin.y + at.y, control_->Width(), control_->Height());
  if (kind_ == Kind::Control) return field;
  const TComboBox* combo = Combo();
  const TDropDownList* list = combo->DroppedDown() ? OpenList(form) : nullptr;
  if (!list) return {};
  // The list's rectangle is in the form's client coordinates, not the combo box's, so the
  // control's own origin is not added.
  const TRect rect = list->ListRect().Offset(origin.x, origin.y);
  if (kind_ == Kind::List) return rect;
  const int h = combo->ItemHeight();
  // Rows lie inside a one-pixel border: with a row height of 16, item 2 starts 33 pixels below the
  // top of the list.
  return TRect::FromSize(rect.left + 1, rect.top + 1 + index_ * h, rect.Width() - 2, h);
}

std::optional<Shortcut> Accessible::KeyShortcut() const {
  if (kind_ != Kind::Control || dynamic_cast<TForm*>(control_)) return std::nullopt;
  const char key = control_->AccessKey();
  if (!key) return std::nullopt;
  return Shortcut{"Alt", key};
}

// Must stay the mirror of Children(): IndexInParent looks for this object among the parent's
// children by comparing all four fields.
std::optional<Accessible> Accessible::Parent() const {
  switch (kind_) {
    case Kind::Application:
      return std::nullopt;
    case Kind::List:
      return Accessible{Kind::Control, control_, -1, application_};
    case Kind::Item:
      return Accessible{Kind::List, control_, -1, application_};
    case Kind::Control:
      break;
  }
  if (TWinControl* parent = control_->Parent()) return Of(*parent);
  return Root(*application_);
}

std::vector<Accessible> Accessible::Children() const {
  std::vector<Accessible> children;
  switch (kind_) {
    case Kind::Application:
      for (TForm* form : application_->Forms())
        children.push_back(Of(*form));
      return children;
    case Kind::List:
      for (std::size_t i = 0; i < Combo()->Items().size(); ++i)
        children.push_back({Kind::Item, control_, static_cast<int>(i), application_});
      return children;
    case Kind::Item:
      return children;
    case Kind::Control:
      break;
  }
  // The list is a child even while closed; its states and empty extents tell that it is not on the
  // screen.
  if (Combo()) return {Accessible{Kind::List, control_, -1, application_}};
  if (auto* win = dynamic_cast<TWinControl*>(control_))
    for (TControl* child : win->Controls())
      if (!IsPopup(*child)) children.push_back(Of(*child));
  return children;
}

int Accessible::IndexInParent() const {
  const std::optional<Accessible> parent = Parent();
  if (!parent) return -1;
  // An item knows its place, which saves building objects for all its siblings.
  if (kind_ == Kind::Item) return index_;
  const std::vector<Accessible> siblings = parent->Children();
  const auto it = std::find(siblings.begin(), siblings.end(), *this);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// The order matters: control_ may point to a destroyed control, so it is only compared with the
// controls of the live forms until it is found. Combo() follows it and may run only after that. An
// item must also still be within the list's current length.
bool Accessible::IsLive() const {
  if (!application_ || application_ != Application) return false;
  if (kind_ == Kind::Application) return true;
  const std::vector<TForm*>& forms = application_->Forms();
  bool found = false;
  for (TForm* form : forms)
    if (form == control_ || ContainsControl(*form, control_)) found = true;
  if (!found) return false;
  if (kind_ == Kind::Control) return true;
  const TComboBox* combo = Combo();
  if (!combo) return false;
  return kind_ == Kind::List || (index_ >= 0 && static_cast<std::size_t>(index_) < combo->Items().size());
}

std::vector<std::string> Accessible::Actions() const {
  if (GetRole() == Role::PushButton) return {"press"};
  return {};
}

bool Accessible::DoAction(int index) const {
  // Only index 0 exists. A button that is hidden, disabled or on a disabled form is refused before
  // Click() can run its handler.
  if (index != 0 || GetRole() != Role::PushButton || !FormTakesInput() || !control_->Showing()) return false;
  control_->Click();
  return true;
}

// Gives -1 for the combo box itself, so the tracker sees a changed choice once, on the list.
int Accessible::SelectedItem() const {
  const TComboBox* combo = Combo();
  return kind_ == Kind::List && combo ? combo->ItemIndex() : -1;
}

// Works on a closed list too, since it asks whether the combo box is showing, not whether it is
// dropped. With three items, 0 to 2 are accepted; the rest return false and change nothing.
bool Accessible::Select(int item) const {
  TComboBox* combo = Combo();
  if (kind_ != Kind::List || !combo || item < 0 || static_cast<std::size_t>(item) >= combo->Items().size() ||
      !FormTakesInput() || !combo->Showing())
    return false;
  combo->Choose(item);
  return true;
}

}  // namespace tk::a11y
