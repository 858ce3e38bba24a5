#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/controls/Control.h"

namespace tk {

class TDropDownList;

enum class TComboBoxStyle : std::uint8_t { csDropDownList };

// A drop-down list: a sunken field showing the selected item and a button that drops the list of all
// items. The user changes the selection by choosing in the dropped list, with Up and Down (Left and
// Right, Home and End), with the first letter of an item, dropped or not, or with the wheel; each change
// raises OnChange after the selection holds the new item. Choosing the selected item again changes nothing.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items);
  // -1 when nothing is selected. Writing it selects without raising OnChange.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  // The selected item's text, or empty.
  std::string Text() const;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value) { style_ = value; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);

  bool DroppedDown() const;
  void SetDroppedDown(bool value);

  TNotifyEvent OnChange;

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool KeyDown(std::uint16_t key, TShiftState shift) override;
  // While it has the focus and is closed, each notch selects the item above or below, as Up and Down do.
  bool MouseWheel(int notches, TShiftState shift) override;
  // Letters search the items; Escape closes the dropped list rather than pressing the cancel button.
  TKeyWants KeyWants() const override { return kwLetters | (DroppedDown() ? kwEscape : 0); }
  void DoExit() override;
  void WindowDeactivated() override { SetDroppedDown(false); }

  // A choice by the user: selects and raises OnChange, unless that item is already selected.
  void Choose(int index);

 private:
  // Selects and raises OnChange, unless that item is already selected; the list stays as it is.
  void Select(int index);
  int NextByLetter(char letter, int from) const;
  TRect ButtonRect() const;

  std::vector<std::string> items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDownList;
  int itemHeight_ = 13;
  TDropDownList* list_ = nullptr;
};

}  // namespace tk
