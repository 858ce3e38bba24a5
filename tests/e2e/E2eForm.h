#pragma once

#include <chrono>
#include <iostream>

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Label.h"
#include "toolkit/forms/Form.h"
#include "toolkit/forms/Timer.h"
#include "toolkit/streaming/FormBinding.h"

namespace e2e {

// A small form for the end-to-end tests: two buttons, a label, and a 10 ms timer that a third button
// runs for 100 ticks. Every handler writes a line to `log`.
class TE2eForm : public tk::TForm {
 public:
  using tk::TForm::TForm;
  static const tk::FormBinding& Binding();

  static constexpr int kTicks = 100;

  tk::TLabel* Label1 = nullptr;
  tk::TButton* Press = nullptr;
  tk::TButton* Other = nullptr;
  tk::TButton* Ticker = nullptr;
  tk::TTimer* Timer1 = nullptr;
  std::ostream* log = &std::cout;

  void PressClick(tk::TObject*) { *log << "click Press" << std::endl; }
  void OtherClick(tk::TObject*) { *log << "click Other" << std::endl; }
  void TickerClick(tk::TObject*);
  void Timer1Timer(tk::TObject*);
  void FormClose(tk::TObject*, tk::TCloseAction&) { *log << "close" << std::endl; }

 private:
  int ticks_ = 0;
  long switchesAtStart_ = 0;
  tk::TimePoint start_{};
};

}  // namespace e2e
