#pragma once

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/forms/Form.h"
#include "toolkit/streaming/FormBinding.h"

// The About box: the program icon, its name, version, author and comments, over a disabled main
// window. It is shown and hidden, never made anew.
class TAboutBox : public tk::TForm {
 public:
  explicit TAboutBox(tk::TComponent* owner);
  static const tk::FormBinding& Binding();

  tk::TPanel* Panel1 = nullptr;
  tk::TImage* ProgramIcon = nullptr;
  tk::TLabel* ProductName = nullptr;
  tk::TLabel* Version = nullptr;
  tk::TLabel* Copyright = nullptr;
  tk::TLabel* Comments = nullptr;
  tk::TButton* OKButton = nullptr;

  void OKButtonClick(tk::TObject* Sender);
  void FormClose(tk::TObject* Sender, tk::TCloseAction& Action);
};

extern TAboutBox* AboutBox;
