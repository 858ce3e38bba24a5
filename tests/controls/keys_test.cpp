/*
 * Checks what keys do on a form as a whole: which handler runs, shown by the form's log, and where
 * the focus ends up. The tab order is Combo, More, Less, About, CloseBtn, then round again. A
 * table replays key presses on a fresh form for each case. The single tests after it set up what
 * the table does not: a default button, a second form, a disabled form and a program that ends.
 */
#include <gtest/gtest.h>

#include "ControlsRig.h"

namespace tk::test {
namespace {

struct KeyPress {
  std::uint16_t key;
  // 0 means no modifier, so {vk::Tab} in a table is a plain Tab.
  TShiftState shift = 0;
};

struct KeyCase {
  const char* what;
  std::vector<KeyPress> keys;
  std::vector<std::string> log;
  const char* focusAfter;  // the name of the focused control afterwards
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }
};

class Keys : public FormRig, public ::testing::WithParamInterface<KeyCase> {};

// Log and focus are checked together, because an access key runs a handler and leaves the focus
// where it was: Tab, L gives less while More keeps the focus. Arrows on a button do move it: Tab,
// Tab reaches Less, then Up and Left go by More back to Combo.
TEST_P(Keys, RunTheExpectedHandler) {
  const KeyCase& c = GetParam();
  for (const KeyPress& k : c.keys)
    Key(k.key, k.shift);
  EXPECT_EQ(form->log, c.log) << c.what;
  ASSERT_NE(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->ActiveControl()->Name(), c.focusAfter) << c.what;
}

// The focus starts on the list, the first tab stop; its selection is Bubbles.
const KeyCase kKeyCases[] = {
    {"Tab follows the tab order", {{vk::Tab}}, {}, "More"},
    {"Tab wraps round past the five stops",
     {{vk::Tab}, {vk::Tab}, {vk::Tab}, {vk::Tab}, {vk::Tab}},
     {},
     "Combo"},
    {"Shift+Tab goes back", {{vk::Tab, ssShift}}, {}, "CloseBtn"},
    {"Alt with an access key presses from the list", {{'M', ssAlt}}, {"more"}, "Combo"},
    {"Alt+L", {{'L', ssAlt}}, {"less"}, "Combo"},
    {"a plain letter on the list is the list's", {{'C'}}, {"change:Carved Stone"}, "Combo"},
    {"a plain letter no item starts with does nothing", {{'M'}}, {}, "Combo"},
    {"a plain access key while a button has the focus", {{vk::Tab}, {'L'}}, {"less"}, "More"},
    {"shifted letters are the same key", {{vk::Tab}, {'L', ssShift}}, {"less"}, "More"},
    {"Alt with a letter no control has does nothing", {{'Q', ssAlt}}, {}, "Combo"},
    {"Space presses the focused button", {{vk::Tab}, {vk::Space}}, {"more"}, "More"},
    {"Enter presses the focused button", {{vk::Tab}, {vk::Tab}, {vk::Return}}, {"less"}, "Less"},
    {"Enter on the list presses nothing without a default button", {{vk::Return}}, {}, "Combo"},
    {"Escape does nothing without a cancel button", {{vk::Escape}, {vk::Tab}, {vk::Escape}}, {}, "More"},
    {"the help-kind glyph button runs its handler", {{'A', ssAlt}}, {"about"}, "Combo"},
    {"Down on the list changes the selection",
     {{vk::Down}, {vk::Down}, {vk::Down}},
     {"change:Carved Stone", "change:Circles"},
     "Combo"},
    {"Ctrl with an access key is not one", {{'M', ssCtrl}}, {}, "Combo"},
    {"Enter with Shift, Ctrl or Alt presses no focused button",
     {{vk::Tab},
      {vk::Return, ssShift},
      {vk::Return, ssCtrl},
      {vk::Return, ssAlt},
      {vk::Return, ssShift | ssCtrl}},
     {},
     "More"},
    {"Right and Down on a button move to the next control in its parent",
     {{vk::Tab}, {vk::Right}, {vk::Down}},
     {},
     "About"},
    {"Left and Up on a button move back, onto the list",
     {{vk::Tab}, {vk::Tab}, {vk::Up}, {vk::Left}},
     {},
     "Combo"},
    {"Down on the last control skips the panel, which takes no focus, to the list",
     {{vk::Tab, ssShift}, {vk::Down}},
     {},
     "Combo"},
    {"an arrow with Alt or Ctrl on a button moves nothing",
     {{vk::Tab}, {vk::Right, ssAlt}, {vk::Down, ssCtrl}},
     {},
     "More"},
    {"arrows on the list stay the list's",
     {{vk::Down}, {vk::Right}},
     {"change:Carved Stone", "change:Circles"},
     "Combo"},
};

INSTANTIATE_TEST_SUITE_P(Table, Keys, ::testing::ValuesIn(kKeyCases));

TEST(CloseButton, EveryWayOfPressingItClosesTheForm) {
  const std::vector<std::vector<KeyPress>> ways = {
      {{'C', ssAlt}}, {{vk::Tab, ssShift}, {vk::Return}}, {{vk::Tab, ssShift}, {vk::Space}}};
  for (const auto& keys : ways) {
    // Each way needs a program of its own, as the one before ended when its main form closed. The
    // program is destroyed at the end of each pass, so f must not be used beyond it.
    HeadlessApp other;
    TTestForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    Application->ProcessMessages();
    ASSERT_FALSE(Application->Terminated());
    for (const KeyPress& k : keys) {
      other.Backend().PressKey(f->Handle(), k.key, k.shift);
      // Processed after each key, so that Shift+Tab has moved the focus to CloseBtn before Enter
      // or Space is sent.
      Application->ProcessMessages();
    }
    EXPECT_TRUE(Application->Terminated()) << "closing the main form ends the program";
    EXPECT_TRUE(f->log.empty());
  }
}

using DefaultButton = FormRig;

TEST_F(DefaultButton, OnlyAPlainEnterPressesItFromTheList) {
  // The list has the focus, so Enter reaches More only because it is the default button; the four
  // modified presses must leave the log empty before the plain one is tried.
  form->More->SetDefault(true);
  for (const TShiftState shift : {ssShift, ssCtrl, ssAlt, TShiftState(ssShift | ssAlt)})
    Key(vk::Return, shift);
  EXPECT_TRUE(form->log.empty());
  Key(vk::Return);
  EXPECT_EQ(form->log, std::vector<std::string>{"more"});
  EXPECT_EQ(form->ActiveControl(), form->Combo);
}

using CloseButtonRig = FormRig;

TEST_F(CloseButtonRig, ClickClosesANonMainForm) {
  TTestForm* second = nullptr;
  // The rig's form is already the main one, so closing the second only hides it and the program
  // runs on.
  Application->CreateForm(second);
  second->Show();
  Application->ProcessMessages();
  ClickControl(host.Backend(), *second->CloseBtn);
  Application->ProcessMessages();
  EXPECT_FALSE(second->Visible()) << "a form that is not the main form hides";
  EXPECT_FALSE(Application->Terminated());
}

using DisabledForm = FormRig;

TEST_F(DisabledForm, TakesNoKeysAndNoClicks) {
  form->SetEnabled(false);
  Key('M', ssAlt);
  Key(vk::Down);
  Click(*form->Less);
  EXPECT_TRUE(form->log.empty());
  EXPECT_EQ(form->Combo->ItemIndex(), 0);
}

}  // namespace
}  // namespace tk::test
