/*
 * Holds the main window's controls next to the engine that animates them. The component fields
 * start null and are filled by name from the form description, through Binding. The adapters
 * declared after them give the engine its view of the image and the timers.
 */
#pragma once

#include "app/StretchBinding.h"
#include "app/StretchEngine.h"
#include "toolkit/controls/BitBtn.h"
#include "toolkit/controls/Button.h"
#include "toolkit/controls/ComboBox.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/Label.h"
#include "toolkit/controls/Panel.h"
#include "toolkit/forms/Form.h"
#include "toolkit/forms/Timer.h"
#include "toolkit/streaming/FormBinding.h"

// The main window: the stretch image in its panel, the texture list and the buttons. Its layout,
// settings and event bindings come from its form description.
class TForm1 : public tk::TForm {
 public:
  explicit TForm1(tk::TComponent* owner);
  static const tk::FormBinding& Binding();

  tk::TPanel* Panel1 = nullptr;
  tk::TImage* Bitmap = nullptr;
  tk::TButton* Button1 = nullptr;
  tk::TButton* Button2 = nullptr;
  tk::TBitBtn* BitBtn1 = nullptr;
  tk::TComboBox* WhichBitmap = nullptr;
  tk::TImage* BmBubbles = nullptr;
  tk::TImage* BmStone = nullptr;
  tk::TImage* BmCircles = nullptr;
  tk::TLabel* Label1 = nullptr;
  tk::TTimer* TimerShrink = nullptr;
  tk::TTimer* TimerExpand = nullptr;
  tk::TButton* Button3 = nullptr;
  tk::TButton* Button4 = nullptr;
  tk::TTimer* TimerMin = nullptr;
  tk::TTimer* TimerMax = nullptr;
  tk::TBitBtn* BitBtn2 = nullptr;

  void WhichBitmapChange(tk::TObject* Sender);
  void Button1Click(tk::TObject* Sender);
  void TimerShrinkTimer(tk::TObject* Sender);
  void Button2Click(tk::TObject* Sender);
  void TimerExpandTimer(tk::TObject* Sender);
  void TimerMinTimer(tk::TObject* Sender);
  void TimerMaxTimer(tk::TObject* Sender);
  void Button3Click(tk::TObject* Sender);
  void Button4Click(tk::TObject* Sender);
  void FormCreate(tk::TObject* Sender);
  void BitBtn2Click(tk::TObject* Sender);

 private:
  // Refers to the Bitmap field itself, not to the image, so it can be set up while the field is
  // still null; the pointer is read at each access.
  app::ImageBounds bounds_{Bitmap};
  // The order is shrink, expand, min, max. All four have the same type, so a swap would compile
  // and drive the wrong timer.
  app::TimerFlags flags_{TimerShrink, TimerExpand, TimerMin, TimerMax};
  // Keeps references to bounds_ and flags_, so it is declared last and destroyed first.
  app::StretchEngine engine_{bounds_, flags_, app::AskWithMessageBox};
};

extern TForm1* Form1;
