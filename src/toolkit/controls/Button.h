#pragma once

#include "toolkit/controls/ButtonBehavior.h"
#include "toolkit/controls/Control.h"

namespace tk {

// A push button: a caption with its access key, optionally the form's default (Enter) or cancel
// (Escape) button; a click may also set the form's modal result.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }

  // Held down by the mouse or the space bar.
  bool Pressed() const { return behavior_.Pressed(); }

  void Click() override;
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool KeyDown(std::uint16_t key, TShiftState shift) override;
  bool KeyUp(std::uint16_t key, TShiftState shift) override;
  TKeyWants KeyWants() const override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  // Paints what lies inside the bevel: the caption, centred in `content`.
  virtual void PaintContent(TCanvas& canvas, TRect content, TControlState state);
  const ButtonBehavior& Behavior() const { return behavior_; }

 private:
  ButtonBehavior behavior_{*this};
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};

}  // namespace tk
