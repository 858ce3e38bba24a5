#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/controls/Control.h"
#include "toolkit/core/Keys.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk::test {

// A push button reduced to what the form's routing needs: it counts its clicks, presses itself on
// Space or Enter while focused, and clicks on a button-up inside itself.
class TTestButton : public TWinControl {
 public:
  explicit TTestButton(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    OnClick = [this](TObject*) { ++clicks; };
  }

  bool KeyDown(std::uint16_t key, TShiftState) override {
    if (key != vk::Space && key != vk::Return) return false;
    Click();
    return true;
  }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override { mouse.push_back(Where("down", x, y)); }
  void MouseMove(TShiftState, int x, int y) override { mouse.push_back(Where("move", x, y)); }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    mouse.push_back(Where("up", x, y));
    if (ClientRect().Contains({x, y})) Click();
  }
  TKeyWants KeyWants() const override {
    return kwReturn | (isDefault ? kwDefault : 0) | (isCancel ? kwCancel : 0);
  }
  void SetDefault(bool value) { isDefault = value; }
  void Paint(TCanvas& canvas) override { canvas.FillRect(ClientRect(), Color()); }

  int clicks = 0;
  bool isDefault = false;
  bool isCancel = false;
  std::vector<std::string> mouse;

 private:
  static std::string Where(const char* what, int x, int y) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
  }
};

// A list that takes letters and arrows for itself, as a drop-down list does.
class TTestList : public TWinControl {
 public:
  explicit TTestList(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

  bool KeyDown(std::uint16_t key, TShiftState) override {
    const bool letter = key >= 'A' && key <= 'Z';
    const bool arrow = key >= vk::Left && key <= vk::Down;
    if (!letter && !arrow) return false;
    keys.push_back(key);
    return true;
  }
  TKeyWants KeyWants() const override { return kwLetters; }

  std::vector<std::uint16_t> keys;
};

// A container that is no tab stop, as a panel is.
class TTestPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void Paint(TCanvas& canvas) override { canvas.FillRect(ClientRect(), Color()); }
};

// A rectangle of its colour that never takes the focus.
class TTestShape : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void Paint(TCanvas& canvas) override {
    canvas.FillRect(ClientRect(), Color());
    ++paints;
  }
  int paints = 0;
};

inline const auto kTestButtonClass =
    ClassRegistration<TTestButton>("TTestButton", "TWinControl").Bool("Default", &TTestButton::SetDefault);
inline const auto kTestListClass = ClassRegistration<TTestList>("TTestList", "TWinControl");
inline const auto kTestPanelClass = ClassRegistration<TTestPanel>("TTestPanel", "TWinControl");
inline const auto kTestShapeClass = ClassRegistration<TTestShape>("TTestShape", "TControl");

}  // namespace tk::test
