#pragma once

#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"
#include "toolkit/forms/MessageBoxFlags.h"

namespace app::test {

using namespace tk;
using namespace tk::test;

// The program started as its shell starts it, on a headless screen, with the main window shown.
class ProgramRig : public ::testing::Test {
 public:
  ProgramRig() {
    Form1->Show();
    Application->ProcessMessages();
  }

  HeadlessBackend& Screen() { return program_.Screen(); }

  // A key as the user types it: to the window that has the input focus.
  void Key(std::uint16_t key, TShiftState shift = 0) {
    Screen().PressKey(Screen().ActiveWindow(), key, shift);
    Application->ProcessMessages();
  }
  void KeyTo(TForm& form, std::uint16_t key, TShiftState shift = 0) {
    Screen().PressKey(form.Handle(), key, shift);
    Application->ProcessMessages();
  }
  void Click(TControl& control) {
    ClickControl(Screen(), control);
    Application->ProcessMessages();
  }
  void Run(std::chrono::nanoseconds span) { RunFor(Screen(), span); }

  TRect ImageBounds() const { return Form1->Bitmap->BoundsRect(); }
  static TRect Square(int pos, int size) { return TRect::FromSize(pos, pos, size, size); }
  const ImageData* Shown() const { return Form1->Bitmap->Picture().Image(); }
  const ImageData* Texture(TImage* holder) const { return holder->Picture().Image(); }

  HeadlessProgram program_;
};

}  // namespace app::test
