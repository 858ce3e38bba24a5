#pragma once

#include "toolkit/controls/Control.h"

namespace tk {

class TComboBox;

// The dropped list of a combo box. It lies over the whole client area of the form, above every other
// control, so that a click anywhere reaches it: on an item it chooses that item, elsewhere it closes
// the list. Only the list itself is painted.
class TDropDownList : public TGraphicControl {
 public:
  TDropDownList(TComboBox& combo);

  // Drops below the combo box (above it when the form has no room below), with the selection lit.
  void Open();
  void Close();
  bool IsOpen() const { return Visible(); }

  // The lit item, which Up and Down move while the list is open.
  int HotIndex() const { return hot_; }
  void SetHotIndex(int index);
  // The list's rectangle in the form's client coordinates.
  TRect ListRect() const { return listRect_; }
  // The item under a point in form client coordinates, or -1.
  int ItemAt(TPoint formPoint) const;

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  TRect ItemRect(int index) const;

  TComboBox& combo_;
  TRect listRect_;
  int hot_ = -1;
};

}  // namespace tk
