/*
 * Describes a small form as text, binds it to TE2eForm, and measures what its timer costs. A click
 * on Ticker records the time and the process's context switches and enables the timer; the timer
 * counts its ticks, and the last one stops it and logs the differences.
 */
#include "E2eForm.h"

#include <string_view>

#include "XTools.h"
#include "support/Headless.h"
#include "toolkit/forms/Application.h"

namespace e2e {
namespace {

// The object names and the handler names must match the strings in Binding. Timer1 starts
// disabled, so nothing ticks before Ticker is clicked.
constexpr std::string_view kDescription = R"(object E2eForm: TE2eForm
  Caption = 'E2E Form'
  ClientHeight = 100
  ClientWidth = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Icon = MAINICON
  Position = poScreenCenter
  OnClose = FormClose
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 90
    Height = 13
    Caption = 'Press a button:'
  end
  object Press: TButton
    Left = 8
    Top = 32
    Width = 88
    Height = 25
    Caption = '&Press'
    TabOrder = 0
    OnClick = PressClick
  end
  object Other: TButton
    Left = 104
    Top = 32
    Width = 88
    Height = 25
    Caption = '&Other'
    TabOrder = 1
    OnClick = OtherClick
  end
  object Ticker: TButton
    Left = 8
    Top = 66
    Width = 184
    Height = 25
    Caption = '&Tick'
    TabOrder = 2
    OnClick = TickerClick
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 10
    OnTimer = Timer1Timer
  end
end
)";

// kDescription is constexpr, so it is ready in whatever order static objects are constructed.
const tk::test::TextResource kResource("TE2EFORM", kDescription);

}  // namespace

// The binding is built on the first call and shared by all later ones.
const tk::FormBinding& TE2eForm::Binding() {
  static const tk::FormBinding binding = tk::FormBindingOf<TE2eForm>("TE2eForm")
                                             .Field("Label1", &TE2eForm::Label1)
                                             .Field("Press", &TE2eForm::Press)
                                             .Field("Other", &TE2eForm::Other)
                                             .Field("Ticker", &TE2eForm::Ticker)
                                             .Field("Timer1", &TE2eForm::Timer1)
                                             .Handler("PressClick", &TE2eForm::PressClick)
                                             .Handler("OtherClick", &TE2eForm::OtherClick)
                                             .Handler("TickerClick", &TE2eForm::TickerClick)
                                             .Handler("Timer1Timer", &TE2eForm::Timer1Timer)
                                             .Handler("FormClose", &TE2eForm::FormClose);
  return binding;
}

void TE2eForm::TickerClick(tk::TObject*) {
  ticks_ = 0;
  // Both baselines are taken before the timer is enabled, so the wait for the first tick is part
  // of the measurement.
  switchesAtStart_ = VoluntaryContextSwitches(getpid());
  start_ = tk::Application->WindowSystem().Now();
  Timer1->SetEnabled(true);
}

void TE2eForm::Timer1Timer(tk::TObject*) {
  // Ticks 1 to 99 end here; the 100th goes on to report.
  if (++ticks_ < kTicks) return;
  // Left enabled, the timer would log another line on each further tick.
  Timer1->SetEnabled(false);
  // A run of 1000 ms gives a mean of 10 ms, logged as 10000.
  const auto mean = (tk::Application->WindowSystem().Now() - start_) / kTicks;
  *log << "ticked " << kTicks << " wakeups=" << VoluntaryContextSwitches(getpid()) - switchesAtStart_
       << " mean_us=" << std::chrono::duration_cast<std::chrono::microseconds>(mean).count() << std::endl;
}

}  // namespace e2e
