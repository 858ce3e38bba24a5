/*
 * Runs the About box, whose two exits both hand input back to the main window that was disabled
 * when the box opened. Both handlers reach that window through Form1, so it has to exist before
 * either event arrives.
 */
#include "app/Unit2.h"

#include "app/Unit1.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(tk::TComponent* owner) : TForm(owner) {}

const tk::FormBinding& TAboutBox::Binding() {
  static const tk::FormBinding binding = tk::FormBindingOf<TAboutBox>("TAboutBox")
                                             .Field("Panel1", &TAboutBox::Panel1)
                                             .Field("ProgramIcon", &TAboutBox::ProgramIcon)
                                             .Field("ProductName", &TAboutBox::ProductName)
                                             .Field("Version", &TAboutBox::Version)
                                             .Field("Copyright", &TAboutBox::Copyright)
                                             .Field("Comments", &TAboutBox::Comments)
                                             .Field("OKButton", &TAboutBox::OKButton)
                                             .Handler("OKButtonClick", &TAboutBox::OKButtonClick)
                                             .Handler("FormClose", &TAboutBox::FormClose);
  return binding;
}

// Enabling comes first so that the main window can take input by the time the box goes. FormClose
// sets the same state, so passing through both changes nothing more.
void TAboutBox::OKButtonClick(tk::TObject*) {
  Form1->SetEnabled(true);
  AboutBox->Close();
}

// The window system's close command does what OK does: the main window is enabled before the box hides.
void TAboutBox::FormClose(tk::TObject*, tk::TCloseAction&) {
  // The action is left as passed in, so the caller's choice decides how the box closes.
  Form1->SetEnabled(true);
}
