// Positions and sizes are checked where they enter: a control's bounds, a form's client size, a
// description's numbers and a framebuffer's size. A value out of range is an error that changes nothing.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/core/Exception.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/streaming/FormReader.h"

namespace tk::test {
namespace {

// The order matters, since the tables below fill it by position.
struct Bounds {
  int left, top, width, height;
};

TEST(ControlBounds, EveryValueWithinTheWindowSystemsRangeIsTakenAndNoOtherChangesAnything) {
  const Bounds kTaken[] = {
      {0, 0, 0, 0},
      {-kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate, kMaxCoordinate},
      {kMaxCoordinate, kMaxCoordinate, kMaxCoordinate, kMaxCoordinate},
  };
  // Each row has a single value out of range, so the message must name exactly that one. In the
  // third row left + width, 8 + 2147483647, would overflow an int, so the width has to be refused
  // before any such sum.
  const struct {
    Bounds bounds;
    const char* error;
  } kRefused[] = {
      {{0, 0, -3, 5}, "width -3 is out of range (0 to 32767)"},
      {{0, 0, 3, -5}, "height -5 is out of range (0 to 32767)"},
      {{8, 0, INT_MAX, 5}, "width 2147483647 is out of range (0 to 32767)"},
      {{0, 0, 5, kMaxCoordinate + 1}, "height 32768 is out of range (0 to 32767)"},
      {{INT_MIN, 0, 5, 5}, "left -2147483648 is out of range (-32767 to 32767)"},
      {{0, kMaxCoordinate + 1, 5, 5}, "top 32768 is out of range (-32767 to 32767)"},
  };
  // Declared before the form and the control, and therefore destroyed after them.
  HeadlessApp app;
  TForm form(&app.App());
  form.SetBounds(0, 0, 100, 100);
  TTestShape control(&form);
  control.SetParent(&form);
  for (const Bounds& b : kTaken) {
    control.SetBounds(b.left, b.top, b.width, b.height);
    EXPECT_EQ(control.BoundsRect(), TRect::FromSize(b.left, b.top, b.width, b.height));
  }
  // A known starting point different from the last accepted bounds. Since each refusal must leave
  // it untouched, every case starts from the same state.
  control.SetBounds(1, 2, 3, 4);
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.error);
    try {
      control.SetBounds(c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height);
      ADD_FAILURE() << "taken";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(control.BoundsRect(), TRect::FromSize(1, 2, 3, 4));
  }
}

TEST(FormBounds, ANegativeClientSizeIsRefusedAndTheWindowIsKept) {
  HeadlessApp app;
  TForm form(&app.App());
  form.SetClientWidth(40);
  form.SetClientHeight(30);
  // Taken after the valid sizes are set, so that a window made anew by a refused size would show
  // up as a different handle.
  const WindowHandle window = form.Handle();
  EXPECT_THROW(form.SetClientWidth(-3), Exception);
  EXPECT_THROW(form.SetClientHeight(-5), Exception);
  EXPECT_EQ(form.Handle(), window) << "no new window for a refused size";
  EXPECT_EQ(app.Backend().Get(window).desc.clientWidth, 40);
  EXPECT_EQ(app.Backend().Get(window).desc.clientHeight, 30);
  // The sizes are checked a second time on the form's own pixels once it has been shown and its
  // messages have run, not just in the window's description.
  form.Show();
  Application->ProcessMessages();
  EXPECT_EQ(form.Pixels().Width(), 40);
  EXPECT_EQ(form.Pixels().Height(), 30);
}

// Adds no members to TForm; it exists to give the descriptions below a form class with a binding
// of its own.
class TSizedForm : public TForm {
 public:
  using TForm::TForm;
  static const FormBinding& Binding() {
    static const FormBinding binding = FormBindingOf<TSizedForm>("TSizedForm");
    return binding;
  }
};

TEST(DescriptionBounds, ANumberOutOfRangeNamesItsPropertyAndLine) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {"object F: TSizedForm\n  object S: TTestShape\n    Left = 8\n    Width = 2147483647\n  end\nend\n",
       "SIZES(4): Width: width 2147483647 is out of range (0 to 32767)"},
      {"object F: TSizedForm\n  ClientWidth = -3\n  ClientHeight = -5\nend\n",
       "SIZES(2): ClientWidth: width -3 is out of range (0 to 32767)"},
      {"object F: TSizedForm\n  Top = -40000\nend\n",
       "SIZES(2): Top: top -40000 is out of range (-32767 to 32767)"},
      {"object F: TSizedForm\n  Height = 4294967296\nend\n", "SIZES(2): Height: integer out of range"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // A new form for each case, so that nothing from a description that failed halfway reaches the
    // next one.
    TForm form(nullptr);
    try {
      ReadFormDescription(form, *FindComponentClass("TForm"), TSizedForm::Binding(), "SIZES", c.text);
      ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(DescriptionBounds, ALabelSizedByItsCaptionBeyondTheRangeIsAnErrorAtItsLine) {
  std::string words;
  // With wrapping at a width of 1, each of the 3,000 words should need its own line, so about 11
  // pixels a line are enough to pass 32767.
  for (int i = 0; i < 3000; ++i)
    words += "a ";
  const std::string text =
      "object F: TSizedForm\n  object Tall: TLabel\n    Width = 1\n    WordWrap = True\n    Caption = '" +
      words + "'\n  end\nend\n";
  TForm form(nullptr);
  try {
    ReadFormDescription(form, *FindComponentClass("TForm"), TSizedForm::Binding(), "SIZES", text);
    ADD_FAILURE() << "read";
  } catch (const EReadError& e) {
    const std::string message = e.what();
    // No line of the description gives a height, so the error names the label and the line of its
    // object. Only the start and end of the message are compared, because the height itself
    // depends on the font.
    EXPECT_EQ(message.rfind("SIZES(2): Tall: height ", 0), 0u) << message;
    EXPECT_NE(message.find(" is out of range (0 to 32767)"), std::string::npos) << message;
  }
}

TEST(FramebufferSize, ANegativeOrUnaddressableSizeIsAnErrorNotAWrappedProduct) {
  EXPECT_EQ(Framebuffer(0, 0).Pixels().size(), 0u);
  EXPECT_EQ(Framebuffer(3, 5).Pixels().size(), 15u);
  // In each case the bare product would look harmless: -3 x -5 is 15, -1 x 0 is 0, and 2147483647
  // squared leaves 1 when cut to 32 bits. The sides must therefore be checked before they are
  // multiplied.
  const struct {
    int width, height;
    const char* error;
  } kRefused[] = {
      {-3, -5, "invalid framebuffer size -3 x -5"},
      {-1, 0, "invalid framebuffer size -1 x 0"},
      {INT_MAX, INT_MAX, "framebuffer 2147483647 x 2147483647 is too large"},
  };
  for (const auto& c : kRefused) {
    try {
      Framebuffer fb(c.width, c.height);
      ADD_FAILURE() << "made " << fb.Width() << " x " << fb.Height();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace tk::test
