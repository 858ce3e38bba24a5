/*
 * Drives a form, built from a text description, through a headless backend and checks where keys,
 * clicks, activation and close requests end up. Backend calls queue input and ProcessMessages
 * hands it to the form, so checks on such input come after that call. The test buttons count
 * clicks and log mouse events, and the test list logs keys; the tests compare those records and
 * the form's active control with what they expect. The fixture builds and shows a new form for
 * each test, so no focus or click carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;

// The pointers are null until CreateForm has read the description and filled them in through
// Binding.
class TKeysForm : public TForm {
 public:
  using TForm::TForm;
  // Built on the first call and shared by later ones. The strings must match the object names in
  // the description, since that is how an object such as Two finds its member.
  static const FormBinding& Binding() {
    static const FormBinding binding = FormBindingOf<TKeysForm>("TKeysForm")
                                           .Field("Panel", &TKeysForm::Panel)
                                           .Field("One", &TKeysForm::One)
                                           .Field("Two", &TKeysForm::Two)
                                           .Field("Last", &TKeysForm::Last)
                                           .Field("List", &TKeysForm::List)
                                           .Field("Hidden", &TKeysForm::Hidden)
                                           .Field("Disabled", &TKeysForm::Disabled);
    return binding;
  }
  TTestPanel* Panel = nullptr;
  TTestButton* One = nullptr;
  TTestButton* Two = nullptr;
  TTestButton* Last = nullptr;
  TTestList* List = nullptr;
  TTestButton* Hidden = nullptr;
  TTestButton* Disabled = nullptr;
};

// Tab order: the panel is no tab stop, so its buttons come first in their own order (One, Two);
// then Last (1), List (3); Hidden and Disabled cannot take the focus.
const TextResource kKeysDescription("TKEYSFORM", R"(object Keys: TKeysForm
  Caption = 'Keys'
  ClientWidth = 200
  ClientHeight = 150
  object Panel: TTestPanel
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    TabOrder = 0
    object Two: TTestButton
      Left = 10
      Top = 40
      Width = 80
      Height = 20
      Caption = '&Two'
      TabOrder = 1
    end
    object One: TTestButton
      Left = 10
      Top = 10
      Width = 80
      Height = 20
      Caption = '&One'
      TabOrder = 0
    end
  end
  object List: TTestList
    Left = 110
    Top = 10
    Width = 80
    Height = 20
    TabOrder = 3
  end
  object Last: TTestButton
    Left = 110
    Top = 40
    Width = 80
    Height = 20
    Caption = '&Last'
    Default = True
    TabOrder = 1
  end
  object Hidden: TTestButton
    Left = 110
    Top = 40
    Width = 80
    Height = 20
    Caption = '&Hidden'
    Visible = False
    TabOrder = 2
  end
  object Disabled: TTestButton
    Left = 110
    Top = 70
    Width = 80
    Height = 20
    Caption = '&Disabled'
    Enabled = False
    TabOrder = 4
  end
end
)");

class FormInputTest : public ::testing::Test {
 protected:
  // CreateForm sets form_, so Show has to come second. As the first form created it is the main
  // form, which the close test relies on. Showing it also activates it, so the focus is already on
  // One when a test body starts.
  FormInputTest() {
    app_.App().CreateForm(form_);
    form_->Show();
  }

  HeadlessBackend& Screen() { return app_.Backend(); }
  WindowHandle Window() { return form_->Handle(); }
  // Sends the key-down and dispatches it before returning. No key-up follows, so a press counted
  // after this call, even one by Space, comes from the key-down.
  void Press(std::uint16_t key, TShiftState shift = 0) {
    Screen().KeyDown(Window(), key, shift);
    app_.App().ProcessMessages();
  }
  // The active control is the form's own record and outlasts deactivation, so this can name a
  // control whose Focused() is false.
  std::string FocusedName() { return form_->ActiveControl() ? form_->ActiveControl()->Name() : "none"; }
  std::vector<TTestButton*> Buttons() {
    return {form_->One, form_->Two, form_->Last, form_->Hidden, form_->Disabled};
  }
  // Names come in the order of Buttons(), once per click, not in the order of clicking: two clicks
  // on Last and one on One give "One Last Last". An empty string means that no button was pressed.
  std::string Clicked() {
    std::string names;
    for (TTestButton* b : Buttons())
      for (int i = 0; i < b->clicks; ++i)
        names += (names.empty() ? "" : " ") + b->Name();
    return names;
  }
  void ResetClicks() {
    for (TTestButton* b : Buttons())
      b->clicks = 0;
  }

  HeadlessApp app_;
  TKeysForm* form_ = nullptr;
};

TEST_F(FormInputTest, TheFirstActivationFocusesTheFirstTabStop) {
  EXPECT_EQ(FocusedName(), "One");
  EXPECT_TRUE(form_->One->Focused());
  EXPECT_EQ(form_->One->Parent(), form_->Panel) << "nested objects are children of the enclosing one";
  EXPECT_EQ(form_->One->Owner(), form_) << "and owned by the form";
}

// The description lists Two before One and List before Last, so the expected order has to come
// from TabOrder. Five presses from One go past the wrap and end on Two; four steps back from there
// wrap from One to List and end on Two again.
TEST_F(FormInputTest, TabAndShiftTabWalkTheTabOrderDepthFirstAndWrap) {
  std::vector<std::string> forward;
  for (int i = 0; i < 5; ++i) {
    Press(vk::Tab);
    forward.push_back(FocusedName());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"Two", "Last", "List", "One", "Two"}));
  std::vector<std::string> backward;
  for (int i = 0; i < 4; ++i) {
    Press(vk::Tab, ssShift);
    backward.push_back(FocusedName());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"One", "List", "Last", "Two"}));
}

TEST_F(FormInputTest, KeysReachAccessKeysTheFocusedControlAndTheDefaultButton) {
  // The focus field is both the control focused before the key and the one expected to have the
  // focus after it. An empty listKeys means the key must not reach the list, which is how the
  // Enter row shows that the default button takes the key instead.
  struct Case {
    const char* what;
    const char* focus;
    std::uint16_t key;
    TShiftState shift;
    const char* clicked;
    std::vector<std::uint16_t> listKeys;
  };
  const Case cases[] = {
      {"Alt+letter presses the button with that access key", "One", 'T', ssAlt, "Two", {}},
      {"Alt+letter works while the list has the focus", "List", 'L', ssAlt, "Last", {}},
      {"a plain letter is an access key while a button has the focus", "One", 'L', 0, "Last", {}},
      {"a plain letter goes to a list that has the focus", "List", 'L', 0, "", {'L'}},
      {"a hidden control's access key does nothing", "One", 'H', ssAlt, "", {}},
      {"a disabled control's access key does nothing", "One", 'D', ssAlt, "", {}},
      {"Ctrl+letter is no access key", "One", 'L', ssCtrl, "", {}},
      {"a letter of no access key does nothing", "One", 'Z', 0, "", {}},
      {"Enter presses the default button while a list has the focus", "List", vk::Return, 0, "Last", {}},
      {"Enter goes to a push button that has the focus", "One", vk::Return, 0, "One", {}},
      {"Shift+Enter presses no default button", "List", vk::Return, ssShift, "", {}},
      {"Space goes to the focused button", "Two", vk::Space, 0, "Two", {}},
      {"arrows go to the focused list", "List", vk::Down, 0, "", {vk::Down}},
      {"Escape does nothing without a cancel button", "List", vk::Escape, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lookup is by object name and the cast is unchecked, so a focus name in the table has to
    // be that of a windowed control on the form.
    form_->SetActiveControl(static_cast<TWinControl*>(form_->FindComponent(c.focus)));
    // The rows share one form, so clicks and logged keys of the row before must be cleared or they
    // would count for this one.
    ResetClicks();
    form_->List->keys.clear();
    Press(c.key, c.shift);
    EXPECT_EQ(Clicked(), c.clicked);
    EXPECT_EQ(form_->List->keys, c.listKeys);
    EXPECT_EQ(FocusedName(), c.focus) << "keys that press buttons leave the focus where it is";
  }
}

TEST_F(FormInputTest, EscapePressesTheCancelButton) {
  // With the list focused, Escape did nothing in the table above. This flag is the difference, so
  // Two is pressed although it does not have the focus.
  form_->Two->isCancel = true;
  form_->SetActiveControl(form_->List);
  Press(vk::Escape);
  EXPECT_EQ(Clicked(), "Two");
}

TEST_F(FormInputTest, AClickFocusesAndPressesTheTopmostShowingControl) {
  // Hidden lies over Last; being hidden, it takes nothing.
  ClickControl(Screen(), *form_->Last);
  app_.App().ProcessMessages();
  EXPECT_EQ(Clicked(), "Last");
  EXPECT_EQ(FocusedName(), "Last");
  EXPECT_EQ(form_->Last->mouse, (std::vector<std::string>{"down 40,10", "up 40,10"})) << "client coordinates";

  Screen().Click(Window(), 5, 90);  // the panel, clear of its buttons
  app_.App().ProcessMessages();
  EXPECT_EQ(FocusedName(), "Last") << "a container that is no tab stop does not take the focus";

  ResetClicks();
  ClickControl(Screen(), *form_->Disabled);
  app_.App().ProcessMessages();
  EXPECT_EQ(Clicked(), "");
  EXPECT_EQ(FocusedName(), "Last");
}

// The four events are queued together and dispatched in order. The centre of Last is 150,50 in the
// form (110 + 40, 40 + 10); less One's origin of 10,10 that gives 140,40, which One must log
// although the point lies outside its 80 by 20 area.
TEST_F(FormInputTest, TheMouseIsCapturedFromButtonDownToButtonUp) {
  const TPoint one = CentreOf(*form_->One);
  const TPoint last = CentreOf(*form_->Last);
  Screen().MouseDown(Window(), one.x, one.y);
  Screen().MouseMove(Window(), last.x, last.y);
  Screen().MouseUp(Window(), last.x, last.y);
  Screen().MouseMove(Window(), last.x, last.y);
  app_.App().ProcessMessages();
  // One (at 10,10 in the panel at 0,0) sees every event until the button-up, in its own coordinates.
  EXPECT_EQ(form_->One->mouse, (std::vector<std::string>{"down 40,10", "move 140,40", "up 140,40"}));
  EXPECT_EQ(form_->Last->mouse, (std::vector<std::string>{"move 40,10"})) << "released after the button-up";
  EXPECT_EQ(Clicked(), "") << "released outside, so no click";
}

TEST_F(FormInputTest, ADisabledFormIgnoresInputButPaintsAndTicks) {
  // Gets the painting of the first showing done, so that it cannot pass for a paint made while the
  // form is disabled.
  app_.App().ProcessMessages();
  TTimer ticker(form_);
  ticker.SetInterval(10);
  int ticks = 0;
  ticker.OnTimer = [&](TObject*) { ++ticks; };
  form_->SetEnabled(false);
  EXPECT_FALSE(Screen().Get(Window()).enabled);
  const int presents = Screen().Get(Window()).presents;

  ClickControl(Screen(), *form_->Two);
  Screen().KeyDown(Window(), vk::Tab);
  Screen().KeyDown(Window(), 'L', ssAlt);
  Screen().KeyDown(Window(), vk::Return);
  form_->One->SetColor(0x00FF00);
  // Dispatches the input queued above and lets 50 ms pass, which at an interval of 10 ms makes
  // five ticks. The new colour of One has to reach the screen in the same run.
  RunFor(Screen(), 50ms);

  EXPECT_EQ(Clicked(), "");
  EXPECT_EQ(FocusedName(), "One");
  EXPECT_TRUE(form_->Two->mouse.empty());
  EXPECT_EQ(ticks, 5);
  EXPECT_GT(Screen().Get(Window()).presents, presents) << "a disabled form still paints";
  const TPoint one = CentreOf(*form_->One);
  EXPECT_EQ(Screen().Get(Window()).pixels.Pixel(one.x, one.y), 0x00FF00u);

  form_->SetEnabled(true);
  // The exact match also shows that input sent while the form was disabled was dropped and not
  // kept: a replay would add Two or a second Last to the names.
  Press('L', ssAlt);
  EXPECT_EQ(Clicked(), "Last") << "enabled again, it takes input";
}

TEST_F(FormInputTest, ActivationGivesTheFocusBackToTheControlThatHadIt) {
  Press(vk::Tab);
  ASSERT_EQ(FocusedName(), "Two");
  TForm* other = nullptr;
  app_.App().CreateForm(other);
  other->SetClientWidth(50);
  other->SetClientHeight(50);
  // Show and Hide move the activation at once, so the checks follow without ProcessMessages.
  other->Show();
  EXPECT_EQ(app_.App().ActiveForm(), other);
  EXPECT_EQ(Screen().ActiveWindow(), other->Handle());
  EXPECT_FALSE(form_->Two->Focused()) << "the focus is drawn only in the active form";
  other->Hide();
  EXPECT_EQ(app_.App().ActiveForm(), form_) << "hiding the active form activates the first visible one";
  EXPECT_EQ(Screen().ActiveWindow(), Window());
  EXPECT_EQ(FocusedName(), "Two");
  EXPECT_TRUE(form_->Two->Focused());
}

TEST_F(FormInputTest, AnotherProgramTakingTheFocusDeactivatesTheFormUntilTheUserComesBack) {
  Press(vk::Tab);
  ASSERT_EQ(FocusedName(), "Two");

  // Unlike Show and Hide, a change made from outside the program arrives as an event, so
  // ProcessMessages must run before the form's state is checked.
  Screen().ActivateOtherProgram();
  app_.App().ProcessMessages();
  EXPECT_EQ(app_.App().ActiveForm(), nullptr);
  EXPECT_FALSE(form_->Active());
  EXPECT_FALSE(form_->Two->Focused()) << "no focus is drawn while another program has the keyboard";
  EXPECT_EQ(FocusedName(), "Two") << "the control that gets the focus back is kept";

  Screen().UserActivate(Window());
  app_.App().ProcessMessages();
  EXPECT_EQ(app_.App().ActiveForm(), form_);
  EXPECT_TRUE(form_->Two->Focused());
}

TEST_F(FormInputTest, CloseHidesAnotherFormUnlessItsHandlersSayNo) {
  TForm* other = nullptr;
  app_.App().CreateForm(other);
  other->SetClientWidth(50);
  other->SetClientHeight(50);
  struct Case {
    const char* what;
    bool canClose;
    TCloseAction action;
    bool stillVisible;
  };
  const Case cases[] = {
      {"closes by default", true, TCloseAction::caHide, false},
      {"OnCloseQuery refuses", false, TCloseAction::caHide, true},
      {"OnClose says caNone", true, TCloseAction::caNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A row that closes the form leaves it hidden, so it is shown again before the next request.
    other->Show();
    other->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.canClose; };
    other->OnClose = [&](TObject*, TCloseAction& action) { action = c.action; };
    Screen().CloseRequest(other->Handle());
    app_.App().ProcessMessages();
    EXPECT_EQ(other->Visible(), c.stillVisible);
    EXPECT_FALSE(app_.App().Terminated());
  }
  // The last row leaves a handler that answers caNone, which alone would keep the form visible.
  // Without this reset the check on the disabled form would pass for the wrong reason.
  other->OnCloseQuery = nullptr;
  other->OnClose = nullptr;
  other->Show();
  other->SetEnabled(false);
  Screen().CloseRequest(other->Handle());
  app_.App().ProcessMessages();
  EXPECT_TRUE(other->Visible()) << "a disabled form that is not the main form ignores the close box";

  // Has to come last, because it terminates the application and the rows above require that it has
  // not ended.
  form_->Close();
  EXPECT_TRUE(app_.App().Terminated()) << "closing the main form ends the application";
  EXPECT_TRUE(form_->Visible()) << "the main form is not hidden by its close";
}

}  // namespace
