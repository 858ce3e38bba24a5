#include "toolkit/controls/ComboBox.h"

#include <algorithm>
#include <cctype>

#include "toolkit/controls/ControlHost.h"
#include "toolkit/controls/DropDownList.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/StylePainter.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

namespace {

constexpr int kEdge = 2;
constexpr int kButtonWidth = 16;

}  // namespace

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), list_(new TDropDownList(*this)) {
  SetTabStop(true);
}

TComboBox::~TComboBox() = default;

void TComboBox::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  // An index still in range is kept even if a different string now stands there; otherwise the
  // choice is cleared. OnChange does not run either way.
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  SetDroppedDown(false);
  Invalidate();
}

void TComboBox::SetItemIndex(int value) {
  // With three items, -1 to 2 are accepted and 3 becomes -1. The items must therefore be set
  // before the index, since against an empty list every index turns into -1.
  if (value < -1 || value >= static_cast<int>(items_.size())) value = -1;
  if (value == itemIndex_) return;
  itemIndex_ = value;
  Invalidate();
}

std::string TComboBox::Text() const {
  return itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
}

void TComboBox::SetItemHeight(int value) {
  if (value > 0) itemHeight_ = value;
}

bool TComboBox::DroppedDown() const {
  return list_->IsOpen();
}

void TComboBox::SetDroppedDown(bool value) {
  if (value == DroppedDown()) return;
  // Without items or a host a request to open leaves the list closed, so callers must check
  // DroppedDown() afterwards rather than assume success.
  if (value && !items_.empty() && Host()) {
    list_->Open();
  } else {
    list_->Close();
  }
  Invalidate();
}

void TComboBox::Choose(int index) {
  // The list closes first, so an OnChange handler runs with it already gone.
  SetDroppedDown(false);
  Select(index);
}

void TComboBox::Select(int index) {
  // Choosing the current item again, or passing -1 from a list with nothing lit, changes nothing
  // and sends no event.
  if (index < 0 || index >= static_cast<int>(items_.size()) || index == itemIndex_) return;
  SetItemIndex(index);
  if (OnChange) OnChange(this);
}

int TComboBox::NextByLetter(char letter, int from) const {
  const int count = static_cast<int>(items_.size());
  for (int step = 1; step <= count; ++step) {
    // The search starts after `from` and wraps round, trying `from` itself last: with five items
    // and `from` 3 the order is 4, 0, 1, 2, 3. From -1 it begins at 0. The letter must be upper
    // case already, because only the item's first character is converted.
    const int i = ((from < 0 ? -1 : from) + step) % count;
    if (!items_[i].empty() && std::toupper(static_cast<unsigned char>(items_[i][0])) == letter) return i;
  }
  return -1;
}

TRect TComboBox::ButtonRect() const {
  // A control 100 by 21 gives a button from (82, 2) to (98, 19).
  return {Width() - kEdge - kButtonWidth, kEdge, Width() - kEdge, Height() - kEdge};
}

void TComboBox::Paint(TCanvas& canvas) {
  const bool enabled = EffectivelyEnabled();
  TRect field = StylePainter::SunkenField(canvas, ClientRect());
  if (!enabled) canvas.FillRect(field, clBtnFace);
  StylePainter::DropDownButton(canvas, ButtonRect(), enabled ? csEnabled : 0);
  const TRect selection = {field.left + 1, field.top + 1, ButtonRect().left - 1, field.bottom - 1};
  const bool lit = Focused() && enabled;
  if (lit) canvas.FillRect(selection, clHighlight);
  const int y = (Height() - Font().LineHeight()) / 2;
  {
    // The clip keeps long text from running under the drop-down button; the guard ends with this
    // block, so the focus rectangle is drawn without it.
    CanvasStateGuard saved(canvas);
    canvas.IntersectClipRect(selection);
    StylePainter::Text(canvas, selection.left + 1, y, Text(), Font(), lit ? clHighlightText : Font().Color(),
                       enabled ? csEnabled : 0, false);
  }
  if (lit) canvas.DrawFocusRect(selection);
}

void TComboBox::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button != TMouseButton::mbLeft || !EffectivelyEnabled()) return;
  if (CanFocus()) SetFocus();
  SetDroppedDown(!DroppedDown());
  // While the button that dropped the list is held, the list follows the mouse and takes the release.
  if (DroppedDown()) Host()->CaptureMouse(*list_);
}

bool TComboBox::KeyDown(std::uint16_t key, TShiftState shift) {
  if (shift & ssCtrl) return false;
  const int count = static_cast<int>(items_.size());
  const bool dropped = DroppedDown();
  if (key == vk::F4 || ((shift & ssAlt) && (key == vk::Down || key == vk::Up))) {
    if (dropped) {
      Choose(list_->HotIndex());
    } else {
      SetDroppedDown(true);
    }
    return true;
  }
  if (shift & ssAlt) return false;
  const int current = dropped ? list_->HotIndex() : itemIndex_;
  // -2 marks a key that is not handled here. It must differ from -1, which NextByLetter returns
  // for no match and which End gives on an empty list.
  int target = -2;
  switch (key) {
    case vk::Up:
    case vk::Left:
      // With nothing chosen, Up goes to the first item, as Down does from -1; at either end the
      // index stays put.
      target = current > 0 ? current - 1 : 0;
      break;
    case vk::Down:
    case vk::Right:
      target = current < count - 1 ? current + 1 : count - 1;
      break;
    case vk::Home:
    case vk::Prior:
      target = 0;
      break;
    case vk::End:
    case vk::Next:
      target = count - 1;
      break;
    case vk::Return:
      // While the list is closed, Return and Escape are reported as unhandled, leaving them to the
      // caller.
      if (!dropped) return false;
      Choose(list_->HotIndex());
      return true;
    case vk::Escape:
      if (!dropped) return false;
      // Only closes: a selection already moved by the arrow keys while the list was down is not
      // undone.
      SetDroppedDown(false);
      return true;
    default:
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        target = NextByLetter(static_cast<char>(key), current);
        // A letter or digit that matches no item is still consumed.
        if (target < 0) return true;
      }
      break;
  }
  if (target == -2) return false;
  // Navigation keys are consumed on an empty list too, but the targets computed above (0 or -1)
  // name no item.
  if (count == 0) return true;
  // The dropped list's light and the selection move together, so the change shows at once.
  if (dropped) list_->SetHotIndex(target);
  Select(target);
  return true;
}

bool TComboBox::MouseWheel(int notches, TShiftState) {
  if (!Focused() || DroppedDown() || items_.empty()) return false;
  const int last = static_cast<int>(items_.size()) - 1;
  for (; notches != 0; notches += notches > 0 ? -1 : 1)
    Select(std::clamp(itemIndex_ + (notches > 0 ? -1 : 1), 0, last));
  return true;
}

void TComboBox::DoExit() {
  // Leaving the control closes the list without choosing the lit row.
  SetDroppedDown(false);
  TWinControl::DoExit();
}

namespace {

const auto kComboBoxClass =
    ClassRegistration<TComboBox>("TComboBox", "TWinControl")
        .Strings("Items.Strings", &TComboBox::SetItems)
        .Int("ItemIndex", &TComboBox::SetItemIndex)
        .Int("ItemHeight", &TComboBox::SetItemHeight)
        .Enum("Style", &TComboBox::SetStyle, {{"csDropDownList", TComboBoxStyle::csDropDownList}})
        .Event("OnChange", &TComboBox::OnChange);

}  // namespace

}  // namespace tk
