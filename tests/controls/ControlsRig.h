/*
 * Builds a small form from a text description, shows it on a headless backend and lets tests send
 * input and read back pixels. The binding ties names in the description to the form's fields and
 * handlers, so creating the form fills the pointers and connects the events. The handlers append
 * to one log, which tests compare with the sequence they expect. The fixture creates the form,
 * selects an item, shows it and pumps messages, in that order; its input helpers pump again, so
 * handlers have run and the screen is repainted when they return.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Headless.h"
#include "toolkit/controls/BitBtn.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/streaming/FormBinding.h"

namespace tk::test {

// A small form in the main window's manner, built from its description; every handler logs.
class TTestForm : public TForm {
 public:
  using TForm::TForm;
  static const FormBinding& Binding();

  TPanel* Panel1 = nullptr;
  TImage* Picture1 = nullptr;
  TLabel* Label1 = nullptr;
  TComboBox* Combo = nullptr;
  TButton* More = nullptr;
  TButton* Less = nullptr;
  TBitBtn* About = nullptr;
  TBitBtn* CloseBtn = nullptr;

  // Entries stay in order and nothing here clears them, so a test compares the whole history since
  // the form was built.
  std::vector<std::string> log;
  // Set to run inside the next click on More.
  std::function<void()> duringMore;

  // Reads Text during the event, so the entry names the new item only if the selection was stored
  // before OnChange was raised.
  void ComboChange(TObject*) { log.push_back("change:" + Combo->Text()); }
  void MoreClick(TObject*) {
    log.push_back("more");
    // Calling an empty std::function throws, hence the check; a hook once set also runs on later
    // clicks.
    if (duringMore) duringMore();
  }
  void LessClick(TObject*) { log.push_back("less"); }
  void AboutClick(TObject*) { log.push_back("about"); }
};

// Tests repeat these positions as literals, so moving a control here means changing them too. A
// child's position counts from its parent: Picture1 at 4,4 in a panel at 8,8 stands at 12,12 of
// the form. CloseBtn has no OnClick, so pressing it adds nothing to the log.
inline constexpr std::string_view kTestFormText = R"(object TestForm: TTestForm
  Caption = 'Test'
  ClientHeight = 210
  ClientWidth = 169
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 41
    Height = 41
    BevelOuter = bvRaised
    BevelInner = bvNone
    BevelWidth = 1
    BorderStyle = bsNone
    TabOrder = 0
    object Picture1: TImage
      Left = 4
      Top = 4
      Width = 9
      Height = 9
      Stretch = True
    end
  end
  object Label1: TLabel
    Left = 56
    Top = 8
    Width = 10
    Height = 10
    Caption = 'Select bitmap to stretch:'
  end
  object Combo: TComboBox
    Left = 8
    Top = 56
    Width = 153
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'Bubbles'
      'Carved Stone'
      'Circles')
    TabOrder = 1
    OnChange = ComboChange
  end
  object More: TButton
    Left = 8
    Top = 88
    Width = 75
    Height = 25
    Caption = 'Stretch &more'
    TabOrder = 2
    OnClick = MoreClick
  end
  object Less: TButton
    Left = 88
    Top = 88
    Width = 73
    Height = 25
    Caption = 'Stretch &less'
    TabOrder = 3
    OnClick = LessClick
  end
  object About: TBitBtn
    Left = 8
    Top = 120
    Width = 153
    Height = 25
    Caption = '&About Morvello'
    TabOrder = 4
    OnClick = AboutClick
    Kind = bkHelp
  end
  object CloseBtn: TBitBtn
    Left = 8
    Top = 152
    Width = 153
    Height = 25
    Caption = '&Close Morvello'
    TabOrder = 5
    Kind = bkClose
  end
end
)";

inline const FormBinding& TTestForm::Binding() {
  // Both statics are built on the first call, the resource before the binding, and last until the
  // program ends.
  static const TextResource resource("TTESTFORM", kTestFormText);
  static const FormBinding binding = FormBindingOf<TTestForm>("TTestForm")
                                         .Field("Panel1", &TTestForm::Panel1)
                                         .Field("Picture1", &TTestForm::Picture1)
                                         .Field("Label1", &TTestForm::Label1)
                                         .Field("Combo", &TTestForm::Combo)
                                         .Field("More", &TTestForm::More)
                                         .Field("Less", &TTestForm::Less)
                                         .Field("About", &TTestForm::About)
                                         .Field("CloseBtn", &TTestForm::CloseBtn)
                                         .Handler("ComboChange", &TTestForm::ComboChange)
                                         .Handler("MoreClick", &TTestForm::MoreClick)
                                         .Handler("LessClick", &TTestForm::LessClick)
                                         .Handler("AboutClick", &TTestForm::AboutClick);
  return binding;
}

// The test form shown and painted, with the first item of its list selected.
class FormRig : public ::testing::Test {
 protected:
  FormRig() {
    // The member host is constructed before this body runs, so the headless application is already
    // up.
    Application->CreateForm(form);
    // Selecting by code raises no OnChange, so tests start with an empty log.
    form->Combo->SetItemIndex(0);
    form->Show();
    Application->ProcessMessages();
  }

  WindowHandle Window() { return form->Handle(); }
  // Returns a reference; a test that needs the earlier picture has to copy it.
  const Framebuffer& Screen() { return host.Backend().Get(Window()).pixels; }
  // x and y count from the control's corner: 0,10 on Less, which stands at 88,88, reads form pixel
  // 88,98.
  std::uint32_t PixelAt(const TControl& control, int x, int y) {
    const TPoint o = control.FormOrigin();
    return Screen().Pixel(o.x + x, o.y + y);
  }
  void Key(std::uint16_t key, TShiftState shift = 0) {
    host.Backend().PressKey(Window(), key, shift);
    Application->ProcessMessages();
  }
  void Click(TControl& control) {
    ClickControl(host.Backend(), control);
    Application->ProcessMessages();
  }
  void ClickAt(int x, int y) {
    host.Backend().Click(Window(), x, y);
    Application->ProcessMessages();
  }

  HeadlessApp host;
  TTestForm* form = nullptr;
};

}  // namespace tk::test
