/*
 * Checks that a form's text description becomes a live form, and that bad text is reported with
 * its line. One half creates TReadForm through the application, which finds the description and
 * the binding, and then looks at the properties, the fields, the backend window and the handlers.
 * The other half feeds generated text straight to ReadFormDescription and compares the error
 * message. Both rely on TItems being registered, since the reader looks classes up by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/forms/Timer.h"
#include "toolkit/streaming/ClassRegistry.h"
#include "toolkit/streaming/FormReader.h"

namespace {

using namespace tk;
using namespace tk::test;

// A minimal container control that keeps what the reader passes to its setters, so a test can
// compare it with the text.
class TItems : public TWinControl {
 public:
  using TWinControl::TWinControl;
  void SetItems(const std::vector<std::string>& value) { items = value; }
  void SetOffset(int value) { offset = value; }
  std::vector<std::string> items;
  int offset = 0;
};
// Registers the class while statics are initialised, before a test runs. Only the two properties
// of its own are listed; Left, Width, TabOrder and the like come from the parent class named here.
// "Items.Strings" is one property name with a dot in it, not a nested object.
const auto kItemsClass = ClassRegistration<TItems>("TItems", "TWinControl")
                             .Strings("Items.Strings", &TItems::SetItems)
                             .Int("Offset", &TItems::SetOffset);

// The form the description is written for. Its log gathers handler calls in order, so one
// comparison checks both which handlers were bound and when they ran.
class TReadForm : public TForm {
 public:
  using TForm::TForm;
  // Built once, on the first call, and shared by every form of the class. Field names must match
  // the object names in the description, and handler names the values of its On... properties.
  static const FormBinding& Binding() {
    static const FormBinding binding = FormBindingOf<TReadForm>("TReadForm")
                                           .Field("Box", &TReadForm::Box)
                                           .Field("Go", &TReadForm::Go)
                                           .Field("Tick", &TReadForm::Tick)
                                           .Handler("GoClick", &TReadForm::GoClick)
                                           .Handler("TickTimer", &TReadForm::TickTimer)
                                           .Handler("FormClose", &TReadForm::FormClose);
    return binding;
  }
  void GoClick(TObject* sender) { log.push_back("GoClick from " + static_cast<TComponent*>(sender)->Name()); }
  void TickTimer(TObject*) { log.push_back("TickTimer"); }
  // caNone refuses the close, so the application keeps running after Close().
  void FormClose(TObject*, TCloseAction& action) {
    log.push_back("FormClose");
    action = TCloseAction::caNone;
  }

  // Set by the reader through the binding. The form owns the components, so these are plain
  // pointers that need no delete.
  TItems* Box = nullptr;
  TTestButton* Go = nullptr;
  TTimer* Tick = nullptr;
  std::vector<std::string> log;
};

// The resource name is the class name in capitals. The text covers one value of each kind the
// reader has to handle: a doubled quote inside a string, a set, an enumeration name, negative
// numbers, dotted names, a string list with an empty last entry, and an object nested in another.
const TextResource kReadDescription("TREADFORM", R"(object ReadForm: TReadForm
  Left = 7
  Top = 9
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'It''s read'
  ClientHeight = 120
  ClientWidth = 160
  Color = 12632256
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold]
  Icon = MAINICON
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  OnClose = FormClose
  object Box: TItems
    Left = 8
    Top = 8
    Width = 100
    Height = 50
    Offset = -42
    Items.Strings = (
      'Bubbles'
      'Carved Stone'
      '')
    TabOrder = 1
    object Go: TTestButton
      Left = 2
      Top = 3
      Width = 40
      Height = 20
      Caption = '&Go'
      Default = True
      TabOrder = 0
      OnClick = GoClick
    end
  end
  object Tick: TTimer
    Enabled = False
    Interval = 10
    OnTimer = TickTimer
  end
end
)");

TEST(FormReader, AppliesEveryPropertyAndBindsFieldsAndHandlers) {
  HeadlessApp app;
  TReadForm* form = nullptr;
  app.App().CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Name(), "ReadForm");
  EXPECT_EQ(form->Caption(), "It's read");
  EXPECT_EQ(form->ClientWidth(), 160);
  EXPECT_EQ(form->ClientHeight(), 120);
  EXPECT_EQ(form->Left(), 7);
  EXPECT_EQ(form->Top(), 9);
  EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsDialog);
  EXPECT_EQ(form->BorderIcons(), biSystemMenu | biMinimize);
  EXPECT_EQ(form->Position(), TPosition::poScreenCenter);
  // The description says 12632256, which is 0xC0C0C0.
  EXPECT_EQ(form->Color(), 0xC0C0C0u);
  EXPECT_EQ(form->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(form->Font().Height(), -11);
  EXPECT_EQ(form->Font().Style(), fsBold);
  EXPECT_EQ(form->Icon().width, 32) << "the icon resource is decoded";

  ASSERT_NE(form->Box, nullptr);
  ASSERT_NE(form->Go, nullptr);
  ASSERT_NE(form->Tick, nullptr);
  EXPECT_EQ(form->Box->offset, -42);
  // The empty last string must survive as an entry of its own.
  EXPECT_EQ(form->Box->items, (std::vector<std::string>{"Bubbles", "Carved Stone", ""}));
  EXPECT_EQ(form->Box->BoundsRect(), TRect::FromSize(8, 8, 100, 50));
  EXPECT_EQ(form->Go->Parent(), form->Box);
  // Parent and owner differ: Go sits inside Box in the text, but the form owns it, as it owns
  // every component it reads.
  EXPECT_EQ(form->Go->Owner(), form);
  // Box lies at (8, 8) and Go at (2, 3) inside it, which adds up to (10, 11).
  EXPECT_EQ(form->Go->FormOrigin(), (TPoint{10, 11}));
  EXPECT_EQ(form->Go->AccessKey(), 'G');
  EXPECT_TRUE(form->Go->KeyWants() & kwDefault);
  EXPECT_FALSE(form->Tick->Enabled());
  EXPECT_EQ(form->Tick->Interval(), 10);

  const HeadlessBackend::Window& window = app.Backend().Get(form->Handle());
  EXPECT_EQ(window.desc.title, "It's read");
  EXPECT_EQ(window.desc.clientWidth, 160);
  EXPECT_FALSE(window.desc.minimizeBox) << "a dialog frame has no minimize box";
  ASSERT_NE(window.desc.icon, nullptr);

  form->Go->Click();
  form->Tick->SetEnabled(true);
  // Exactly one interval, so the log holds a single tick; a longer run would add more.
  RunFor(app.Backend(), 10ms);
  form->Close();
  EXPECT_EQ(form->log, (std::vector<std::string>{"GoClick from Go", "TickTimer", "FormClose"}));
  EXPECT_FALSE(app.App().Terminated()) << "the bound OnClose said caNone";
}

TEST(FormReader, CaptionChangesReachTheWindowTitle) {
  HeadlessApp app;
  TReadForm* form = nullptr;
  app.App().CreateForm(form);
  form->SetCaption("Renamed");
  EXPECT_EQ(app.Backend().Get(form->Handle()).desc.title, "Renamed");
}

// Reads `text` into a bare form of class TReadForm; the error's message, or "" when it read.
std::string ReadError(TForm& form, std::string_view text) {
  try {
    // "SHAPE" is the name that appears before the line number in messages. The binding belongs to
    // TReadForm while the callers pass a plain TForm, so their texts must not use the bound names
    // Box, Go and Tick or its handlers. Only EReadError is turned into text; another exception
    // fails the test.
    ReadFormDescription(form, *FindComponentClass("TForm"), TReadForm::Binding(), "SHAPE", text);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "";
}

std::string Repeated(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += piece;
  return text;
}

// `depth` objects, each inside the one before, the innermost holding `innermost`.
std::string NestedObjects(int depth, const std::string& innermost = {}) {
  std::string text = "object ReadForm: TReadForm\n";
  for (int i = 0; i < depth; ++i)
    text.append("object P").append(std::to_string(i)).append(": TItems\n");
  text += innermost;
  return text + Repeated("end\n", depth + 1);
}

// Objects and lists count towards the same limit, and the root does not: 32 objects pass, and so
// do 31 objects with a list, while 32 objects with a list fail. The cases with thousands of levels
// must report the same line as those with 33, which shows that reading stops at the first level
// too deep. In the last case 32 lists get past the limit, and the error is then about the type of
// the value.
TEST(FormReader, NestingBeyondThirtyTwoLevelsIsAnErrorWithItsLineNotAStackOverflow) {
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } kCases[] = {
      {"32 objects deep", NestedObjects(32), ""},
      {"31 objects and a list", NestedObjects(31, "Items.Strings = ('a')\n"), ""},
      {"33 objects deep", NestedObjects(33), "SHAPE(34): nested more than 32 levels deep"},
      {"20,000 objects deep", NestedObjects(20'000), "SHAPE(34): nested more than 32 levels deep"},
      {"32 objects and a list", NestedObjects(32, "Items.Strings = ('a')\n"),
       "SHAPE(34): nested more than 32 levels deep"},
      {"33 lists", "object ReadForm: TReadForm\n  Caption = " + Repeated("(", 33),
       "SHAPE(2): nested more than 32 levels deep"},
      {"13,000 lists", "object ReadForm: TReadForm\n  Caption = " + Repeated("(", 13'000),
       "SHAPE(2): nested more than 32 levels deep"},
      {"32 lists, then the error of the value",
       "object ReadForm: TReadForm\n  Caption = " + Repeated("(", 32) + Repeated(")", 32) + "\nend\n",
       "SHAPE(2): Caption: expected a string, found a list"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh form for each case, since a failed read can leave components behind whose names
    // would clash with the next text.
    TForm form(nullptr);
    EXPECT_EQ(ReadError(form, c.text), c.error);
  }
}

TEST(FormReader, TwentyThousandSiblingsAreAllReadInOrder) {
  constexpr int kCount = 20'000;
  std::string text = "object ReadForm: TReadForm\n";
  for (int i = 0; i < kCount; ++i)
    text.append("object C").append(std::to_string(i)).append(": TItems\nend\n");
  text += "object C7: TItems\nend\nend\n";
  TForm form(nullptr);
  EXPECT_EQ(ReadError(form, text), "SHAPE(40002): a component named C7 already exists");
  // What was read before the error stays on the form, and the duplicate is not among it. The size
  // is asserted because the loop below indexes the list.
  ASSERT_EQ(form.Controls().size(), static_cast<std::size_t>(kCount));
  for (int i : {0, 1, kCount / 2, kCount - 1}) {
    const auto* control = static_cast<const TWinControl*>(form.Controls()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(control->Name(), std::string("C").append(std::to_string(i)));
    // The text gives no TabOrder, so each control gets its place in reading order.
    EXPECT_EQ(control->TabOrder(), i);
  }
}

}  // namespace
