/*
 * Checks the accessible tree as a screen reader finds it: roles, names, states, places on the
 * screen and actions. Whole windows are compared as text through Tree() and Describe(), single
 * objects through their own calls. Actions on accessible objects are then checked by their effect
 * on the real controls, such as the image's bounds or the chosen item. The last test leaves the
 * program aside and builds its own form on a scaled screen.
 */
#include "accessibility/AccessibilityRig.h"

namespace app::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(AccessibilityRig, BothFormsReadAsTheirControlsInCreationOrder) {
  // States are printed in the order of the State enumeration, so reordering that changes these
  // lines. A control in a hidden window keeps its own `visible` but is not `showing`, and there
  // only the dialog itself stays `sensitive`. The closed list and the hidden texture holders have
  // neither `showing` nor `visible`. The long label is a single entry made of adjacent literals; a
  // comma between them would split it.
  const Lines expected = {
      "application 'Morvello'",
      "  frame 'Morvello' enabled sensitive showing visible active",
      "    panel '' enabled sensitive showing visible",
      "      image 'Bubbles' enabled sensitive showing visible",
      "    push button 'Stretch more' enabled sensitive focusable showing visible",
      "    push button 'Stretch less' enabled sensitive focusable showing visible",
      "    push button 'Close Morvello' enabled sensitive focusable showing visible",
      "    combo box 'Bubbles' enabled sensitive focusable focused showing visible expandable collapsed",
      "      list '' enabled sensitive",
      "        list item 'Bubbles' enabled sensitive selectable selected",
      "        list item 'Carved Stone' enabled sensitive selectable",
      "        list item 'Circles' enabled sensitive selectable",
      "    image 'Bubbles' enabled sensitive",
      "    image 'Carved Stone' enabled sensitive",
      "    image 'Circles' enabled sensitive",
      "    label 'Select bitmap to stretch:' enabled sensitive showing visible",
      "    push button 'Max. stretch' enabled sensitive focusable showing visible",
      "    push button 'Min. stretch' enabled sensitive focusable showing visible",
      "    push button 'About Morvello' enabled sensitive focusable showing visible",
      "  dialog 'About Morvello' enabled sensitive",
      "    panel '' enabled visible",
      "      image 'Program icon' enabled visible",
      "      label 'Morvello' enabled visible",
      "      label 'Version 1.0 Final' enabled visible",
      "      label 'Written by the Morvello developers as a small study of stretch.' enabled visible",
      "      label 'Stretch the texture two pixels at a time, or let it run to its largest or smallest size. "
      "Pick "
      "another texture from the list at any time.' enabled visible",
      "    push button 'OK' enabled focusable visible default",
  };
  // Comparing whole vectors also catches extra, missing or reordered objects.
  EXPECT_EQ(Tree(Accessible::Root(*Application)), expected);
}

TEST_F(AccessibilityRig, TheAboutBoxIsActiveOverAnInsensitiveMainWindow) {
  Click(*Form1->BitBtn2);
  // Tree() puts the object itself first and the last descendant of its last child at the end,
  // which here is the OK button.
  const Lines about = Tree(Of(AboutBox));
  EXPECT_EQ(about.front(), "dialog 'About Morvello' enabled sensitive showing visible active");
  EXPECT_EQ(about.back(), "  push button 'OK' enabled sensitive focusable focused showing visible default");
  // The main window takes no input: neither it nor its controls are sensitive, though still enabled.
  EXPECT_EQ(Describe(Of(Form1)), "frame 'Morvello' showing visible");
  // The frame lost `enabled` as well, because the window itself is disabled. The button keeps its
  // own flag and loses only `sensitive`.
  EXPECT_EQ(Describe(Of(Form1->Button3)), "push button 'Max. stretch' enabled focusable showing visible");
}

TEST_F(AccessibilityRig, TheLimitQuestionIsAModalDialogWithYesAndNo) {
  // Brings the image to its limit, without which Button2 would not ask.
  Click(*Form1->Button4);
  Run(2s);
  // The checks in the callback count for nothing if it never runs; this flag makes that a failure.
  // It is set before the first ASSERT, which could leave the callback early.
  bool asked = false;
  // Has to be scheduled before the click on Button2, as the question is open only until the
  // callback's 'N' answers it.
  Screen().After(10ms, [&] {
    asked = true;
    TForm* box = HeadlessProgram::OpenBoxForm();
    ASSERT_NE(box, nullptr);
    const Accessible dialog = Of(box);
    EXPECT_EQ(dialog.GetRole(), Role::Dialog);
    EXPECT_EQ(dialog.Name(), "Stretch Error");
    EXPECT_TRUE(dialog.States().Has(State::Modal));
    EXPECT_TRUE(dialog.States().Has(State::Active));
    std::vector<std::string> buttons;
    for (const Accessible& child : dialog.Children())
      if (child.GetRole() == Role::PushButton) buttons.push_back(Describe(child));
    EXPECT_EQ(buttons, (Lines{"push button 'Yes' enabled sensitive focusable focused showing visible default",
                              "push button 'No' enabled sensitive focusable showing visible"}));
    EXPECT_FALSE(Of(Form1).States().Has(State::Sensitive));
    Key('N');
  });
  Click(*Form1->Button2);
  EXPECT_TRUE(asked);
}

TEST_F(AccessibilityRig, ExtentsAreOnTheScreen) {
  const HeadlessBackend::Window& window = Screen().Get(Form1->Handle());
  // The window's position is that of its outer frame, so the left and top frame widths lead to the
  // client area, from which controls are placed.
  const TPoint client{window.position.x + window.frame.left, window.position.y + window.frame.top};
  // The image lies at 56 within its panel, as ImageBounds() gives it, and the panel adds the other
  // 8.
  EXPECT_EQ(Of(Form1->Bitmap).Extents(), TRect::FromSize(client.x + 8 + 56, client.y + 8 + 56, 41, 41));
  EXPECT_EQ(Of(Form1->Button3).Extents(), TRect::FromSize(client.x + 8, client.y + 248, 75, 25));
  // A form's extents include its frame, unlike those of the controls, which start from the client
  // area.
  EXPECT_EQ(Of(Form1).Extents(), TRect::FromSize(window.position.x, window.position.y,
                                                 169 + window.frame.left + window.frame.right,
                                                 345 + window.frame.top + window.frame.bottom));
  // The items lie in the dropped list, one row each, below the field.
  const Accessible list = Of(Form1->WhichBitmap).Children().at(0);
  // While the list is closed its items have no place on the screen.
  EXPECT_TRUE(list.Children().at(1).Extents().IsEmpty());
  Form1->WhichBitmap->SetDroppedDown(true);
  const TRect field = Of(Form1->WhichBitmap).Extents();
  const TRect first = list.Children().at(0).Extents();
  const TRect second = list.Children().at(1).Extents();
  // Not an exact match, so a border or gap above the first row is allowed; the rows themselves
  // must touch.
  EXPECT_GE(first.top, field.bottom);
  EXPECT_EQ(second.top, first.bottom);
  EXPECT_EQ(second.Height(), Form1->WhichBitmap->ItemHeight());
  EXPECT_TRUE(list.States().Has(State::Showing));
}

TEST_F(AccessibilityRig, ButtonsNameTheirAccessKeyAndPressAsTheirOnlyAction) {
  struct Case {
    tk::TControl* control;
    std::string shortcut;  // empty: none
  };
  for (const Case& c : {Case{Form1->Button3, "Alt+X"}, Case{Form1->Button1, "Alt+M"},
                        Case{Form1->BitBtn1, "Alt+C"}, Case{AboutBox->OKButton, ""}, Case{Form1->Label1, ""},
                        Case{Form1->WhichBitmap, ""}, Case{Form1, ""}}) {
    // No shortcut is turned into an empty string, so that the table can hold both cases.
    const auto shortcut = Of(c.control).KeyShortcut();
    EXPECT_EQ(shortcut ? shortcut->Text() : "", c.shortcut) << c.control->Name();
  }
  EXPECT_EQ(Of(Form1->Button3).Actions(), (Lines{"press"}));
  EXPECT_TRUE(Of(Form1->Bitmap).Actions().empty());
  EXPECT_TRUE(Of(Form1->Label1).HasText());
  EXPECT_FALSE(Of(Form1->Button3).HasText());
}

TEST_F(AccessibilityRig, PressingMaxStretchRunsTheAnimationToTheLargestSize) {
  // Pressing is the only action and has index 0, so 1 is out of range and must be refused without
  // starting anything.
  EXPECT_FALSE(Of(Form1->Button3).DoAction(1));
  ASSERT_TRUE(Of(Form1->Button3).DoAction(0));
  Run(2s);
  // The image grows evenly about its centre: from 56 to 2 it moves out by 54 on each side, and 41
  // + 2 * 54 = 149.
  EXPECT_EQ(ImageBounds(), Square(2, 149));
  EXPECT_EQ(Of(Form1->Bitmap).Extents().Height(), 149);
}

// Covers two reasons for refusal: the control itself is disabled, or its window is, while the
// control's own flag is still set. DoAction() and Select() must both return false and leave the
// program as it was.
TEST_F(AccessibilityRig, WhatTheUserCannotDoIsRefused) {
  Form1->Button1->SetEnabled(false);
  EXPECT_FALSE(Of(Form1->Button1).DoAction(0));
  EXPECT_EQ(ImageBounds(), Square(56, 41));
  Form1->Button1->SetEnabled(true);
  Click(*Form1->BitBtn2);  // the About box disables the main window
  EXPECT_FALSE(Of(Form1->Button3).DoAction(0));
  const Accessible list = Of(Form1->WhichBitmap).Children().at(0);
  EXPECT_FALSE(list.Select(2));
  // Gives an animation started by mistake the time to move the image; right after the call the
  // bounds would not show it yet.
  Run(1s);
  EXPECT_EQ(ImageBounds(), Square(56, 41));
  EXPECT_EQ(Form1->WhichBitmap->ItemIndex(), 0);
}

TEST_F(AccessibilityRig, SelectingAnItemShowsThatTexture) {
  const Accessible list = Of(Form1->WhichBitmap).Children().at(0);
  EXPECT_EQ(list.SelectedItem(), 0);
  // The nearest indices outside the three items, one on each side.
  for (int bad : {-1, 3})
    EXPECT_FALSE(list.Select(bad)) << bad;
  ASSERT_TRUE(list.Select(2));
  EXPECT_EQ(list.SelectedItem(), 2);
  EXPECT_EQ(Of(Form1->Bitmap).Name(), "Circles");
  // Guards the dereference below, which compares the image data itself and not the pointers.
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(*Shown(), *Texture(Form1->BmCircles));
}

TEST_F(AccessibilityRig, ObjectsAreLiveOnlyWhileTheyExist) {
  EXPECT_TRUE(Accessible::Root(*Application).IsLive());
  EXPECT_TRUE(Of(Form1->Bitmap).IsLive());
  const Accessible lastItem = Of(Form1->WhichBitmap).Children().at(0).Children().at(2);
  EXPECT_TRUE(lastItem.IsLive());
  // With one item left nothing stands at index 2 any more, so the object taken for the third item
  // must notice that it is gone.
  Form1->WhichBitmap->SetItems({"Bubbles"});
  EXPECT_FALSE(lastItem.IsLive());
  auto* stray = new tk::TButton(Form1);
  stray->SetParent(Form1);
  const Accessible gone = Of(stray);
  EXPECT_TRUE(gone.IsLive());
  // The accessible object outlives its control here, and IsLive() must still answer.
  delete stray;
  EXPECT_FALSE(gone.IsLive());
}

}  // namespace
}  // namespace app::test

namespace tk::test {
namespace {

TEST(AccessibleExtents, AreInScreenPixelsWhereTheWindowIsScaled) {
  // Declared before the form, so it is destroyed after it.
  HeadlessApp headless({2048, 1536});
  headless.Backend().SetScale(2);
  headless.Backend().SetFrameExtents(WindowKind::Main, {4, 40, 4, 4});
  TForm form(nullptr);
  form.SetClientWidth(100);
  form.SetClientHeight(60);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetBounds(10, 20, 30, 15);
  form.Show();
  Application->ProcessMessages();
  const HeadlessBackend::Window& window = headless.Backend().Get(form.Handle());
  const TPoint client{window.position.x + window.frame.left, window.position.y + window.frame.top};
  // The button's place and size are doubled by the scale: 10, 20, 30, 15 become 20, 40, 60, 30.
  // The client origin is already in screen pixels and is not scaled again.
  EXPECT_EQ(a11y::Accessible::Of(*button).Extents(), TRect::FromSize(client.x + 20, client.y + 40, 60, 30));
  // The client width of 100 doubles to 200, while the frame's 4 + 4 are added as they are.
  EXPECT_EQ(a11y::Accessible::Of(form).Extents().Width(), 200 + 8);
}

}  // namespace
}  // namespace tk::test
