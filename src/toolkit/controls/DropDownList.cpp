/*
 * Shows the items of a combo box over the window and turns mouse input into a choice. Open places
 * the list and raises it, moving the mouse lights items, and releasing the left button on an item
 * passes it to the combo box. The control covers the client area from (0, 0), so its own
 * coordinates equal the form's, and listRect_ and ItemRect serve both painting and hit testing.
 */
#include "toolkit/controls/DropDownList.h"

#include <algorithm>

#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/ControlHost.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/StylePainter.h"

namespace tk {

TDropDownList::TDropDownList(TComboBox& combo) : TGraphicControl(&combo), combo_(combo) {
  SetVisible(false);
}

void TDropDownList::Open() {
  ControlHost* host = combo_.Host();
  if (!host) return;
  TWinControl& client = host->ClientControl();
  const TPoint at = combo_.FormOrigin();
  // One pixel of border above and below: 5 items of 13 give 67.
  const int height = static_cast<int>(combo_.Items().size()) * combo_.ItemHeight() + 2;
  int top = at.y + combo_.Height();
  // Flips up only if the list fits there. With 67 high, a combo box at 180 of height 21 and a
  // client height of 240, 201 + 67 is too low, so the top becomes 113; with room on neither side
  // it stays below.
  if (top + height > client.Height() && at.y - height >= 0) top = at.y - height;
  listRect_ = TRect::FromSize(at.x, top, combo_.Width(), height);
  hot_ = combo_.ItemIndex();
  // Re-parenting puts the list above every control of the window.
  SetParent(nullptr);
  SetBounds(0, 0, client.Width(), client.Height());
  SetParent(&client);
  SetVisible(true);
}

void TDropDownList::Close() {
  SetVisible(false);
}

void TDropDownList::SetHotIndex(int index) {
  // With no items the upper bound is -1 as well, so the result is -1.
  index = std::clamp(index, -1, static_cast<int>(combo_.Items().size()) - 1);
  if (index == hot_) return;
  if (hot_ >= 0) InvalidateRect(ItemRect(hot_));
  hot_ = index;
  if (hot_ >= 0) InvalidateRect(ItemRect(hot_));
}

TRect TDropDownList::ItemRect(int index) const {
  const int h = combo_.ItemHeight();
  return TRect::FromSize(listRect_.left + 1, listRect_.top + 1 + index * h, listRect_.Width() - 2, h);
}

int TDropDownList::ItemAt(TPoint formPoint) const {
  if (!IsOpen()) return -1;
  for (int i = 0; i < static_cast<int>(combo_.Items().size()); ++i) {
    if (ItemRect(i).Contains(formPoint)) return i;
  }
  return -1;
}

void TDropDownList::Paint(TCanvas& canvas) {
  const TRect inside = StylePainter::Ring(canvas, listRect_, cl3DDkShadow, cl3DDkShadow);
  canvas.FillRect(inside, clWindow);
  const TFont& font = combo_.Font();
  CanvasStateGuard saved(canvas);
  canvas.IntersectClipRect(inside);
  for (int i = 0; i < static_cast<int>(combo_.Items().size()); ++i) {
    const TRect item = ItemRect(i);
    const bool hot = i == hot_;
    if (hot) canvas.FillRect(item, clHighlight);
    canvas.TextOut(item.left + 2, item.top + (item.Height() - font.LineHeight()) / 2, combo_.Items()[i], font,
                   hot ? clHighlightText : font.Color());
  }
}

void TDropDownList::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (!IsOpen()) return;
  const int item = ItemAt({x + Left(), y + Top()});
  // A press on an item only lights it; the choice waits for the release, so the user can still
  // drag to another item.
  if (button != TMouseButton::mbLeft || item < 0) {
    combo_.SetDroppedDown(false);
    return;
  }
  SetHotIndex(item);
}

void TDropDownList::MouseMove(TShiftState, int x, int y) {
  const int item = ItemAt({x + Left(), y + Top()});
  // Off the items, the last lit one stays lit.
  if (item >= 0) SetHotIndex(item);
}

void TDropDownList::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft) return;
  // ItemAt gives -1 once the list is closed, so the release after a closing press chooses nothing.
  const int item = ItemAt({x + Left(), y + Top()});
  if (item >= 0) combo_.Choose(item);
}

}  // namespace tk
