/*
 * Sets up the main window and forwards its button and timer events to the stretch engine, which
 * holds the rules on limits and animations. Binding pairs the names in the form description with
 * fields and handlers; FormCreate puts the first texture in place, and the texture list swaps it
 * later. The handlers use the fields unchecked, so they may run only once the description has
 * filled them.
 */
#include "app/Unit1.h"

#include "app/Unit2.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(tk::TComponent* owner) : TForm(owner) {}

const tk::FormBinding& TForm1::Binding() {
  // Built on the first call and shared from then on. The strings have to match the form
  // description's names, so renaming a component or handler means changing both places.
  static const tk::FormBinding binding = tk::FormBindingOf<TForm1>("TForm1")
                                             .Field("Panel1", &TForm1::Panel1)
                                             .Field("Bitmap", &TForm1::Bitmap)
                                             .Field("Button1", &TForm1::Button1)
                                             .Field("Button2", &TForm1::Button2)
                                             .Field("BitBtn1", &TForm1::BitBtn1)
                                             .Field("WhichBitmap", &TForm1::WhichBitmap)
                                             .Field("BmBubbles", &TForm1::BmBubbles)
                                             .Field("BmStone", &TForm1::BmStone)
                                             .Field("BmCircles", &TForm1::BmCircles)
                                             .Field("Label1", &TForm1::Label1)
                                             .Field("TimerShrink", &TForm1::TimerShrink)
                                             .Field("TimerExpand", &TForm1::TimerExpand)
                                             .Field("Button3", &TForm1::Button3)
                                             .Field("Button4", &TForm1::Button4)
                                             .Field("TimerMin", &TForm1::TimerMin)
                                             .Field("TimerMax", &TForm1::TimerMax)
                                             .Field("BitBtn2", &TForm1::BitBtn2)
                                             .Handler("WhichBitmapChange", &TForm1::WhichBitmapChange)
                                             .Handler("Button1Click", &TForm1::Button1Click)
                                             .Handler("TimerShrinkTimer", &TForm1::TimerShrinkTimer)
                                             .Handler("Button2Click", &TForm1::Button2Click)
                                             .Handler("TimerExpandTimer", &TForm1::TimerExpandTimer)
                                             .Handler("TimerMinTimer", &TForm1::TimerMinTimer)
                                             .Handler("TimerMaxTimer", &TForm1::TimerMaxTimer)
                                             .Handler("Button3Click", &TForm1::Button3Click)
                                             .Handler("Button4Click", &TForm1::Button4Click)
                                             .Handler("FormCreate", &TForm1::FormCreate)
                                             .Handler("BitBtn2Click", &TForm1::BitBtn2Click);
  return binding;
}

// Item 0 has to be the Bubbles entry, because the picture is assigned directly and not looked up
// from the list's text.
void TForm1::FormCreate(tk::TObject*) {
  Bitmap->Picture().Assign(BmBubbles->Picture());
  // Selecting from code raises no OnChange; the matching picture is already in place.
  WhichBitmap->SetItemIndex(0);
}

// Three separate tests, each reading the list's text anew.
void TForm1::WhichBitmapChange(tk::TObject*) {
  // The match is exact, so a list entry renamed without its string here leaves the old picture
  // showing.
  if (WhichBitmap->Text() == "Bubbles") Bitmap->Picture().Assign(BmBubbles->Picture());
  if (WhichBitmap->Text() == "Carved Stone") Bitmap->Picture().Assign(BmStone->Picture());
  if (WhichBitmap->Text() == "Circles") Bitmap->Picture().Assign(BmCircles->Picture());
}

// From height 147 a press still steps, to 149; the next press asks the question instead.
void TForm1::Button1Click(tk::TObject*) {
  engine_.Button1Click();
}
void TForm1::Button2Click(tk::TObject*) {
  engine_.Button2Click();
}
void TForm1::Button3Click(tk::TObject*) {
  engine_.Button3Click();
}
void TForm1::Button4Click(tk::TObject*) {
  engine_.Button4Click();
}
// Starting at 149, 54 ticks of 2 bring the height to 41, and the 55th only switches the timer off.
void TForm1::TimerShrinkTimer(tk::TObject*) {
  engine_.TimerShrinkTimer();
}
void TForm1::TimerExpandTimer(tk::TObject*) {
  engine_.TimerExpandTimer();
}
void TForm1::TimerMinTimer(tk::TObject*) {
  engine_.TimerMinTimer();
}
void TForm1::TimerMaxTimer(tk::TObject*) {
  engine_.TimerMaxTimer();
}

// The disabled main window is what makes the box modal; both ways out of the box, OK and close,
// enable it again.
void TForm1::BitBtn2Click(tk::TObject*) {
  AboutBox->SetVisible(true);
  Form1->SetEnabled(false);
}
