/*
 * Drives push buttons with mouse and keys and checks both the handler log and the pixels drawn.
 * The mouse helpers send press, move and release as separate steps and pump messages after each,
 * so a test can look at the button halfway through a click. Pressed, focused and default states
 * are told apart by the colours of a few pixels near the button's edge, while the log shows
 * whether a click really came of it.
 */
#include <gtest/gtest.h>

#include "ControlsRig.h"
#include "support/Colors.h"

namespace tk::test {
namespace {

constexpr std::uint32_t W = Rgb(clBtnHighlight), K = Rgb(cl3DDkShadow);

class ButtonMouse : public FormRig {
 protected:
  TPoint Centre() { return CentreOf(*form->Less); }
  void Down(TPoint p) {
    host.Backend().MouseDown(Window(), p.x, p.y);
    Application->ProcessMessages();
  }
  void Move(TPoint p) {
    host.Backend().MouseMove(Window(), p.x, p.y);
    Application->ProcessMessages();
  }
  void Up(TPoint p) {
    host.Backend().MouseUp(Window(), p.x, p.y);
    Application->ProcessMessages();
  }
  // Raised, the top-left edge has a highlight line in its outer rings; pressed, it sinks into shadow.
  bool LooksPressed() {
    // Three columns are searched because the black ring of a focused button takes column 0 and
    // pushes the highlight inwards; without the focus the highlight is at column 0.
    for (int x = 0; x < 3; ++x)
      if (PixelAt(*form->Less, x, 10) == W) return false;
    return true;
  }
};

TEST_F(ButtonMouse, PressedWhileHeldInsideAndClickedOnReleaseInside) {
  ASSERT_FALSE(LooksPressed());
  Down(Centre());
  EXPECT_TRUE(LooksPressed());
  EXPECT_TRUE(form->log.empty()) << "no click before the release";
  EXPECT_TRUE(form->Less->Focused()) << "a press takes the focus";

  // These are form coordinates: 5,5 lies above and left of the panel, well away from Less.
  Move({5, 5});
  EXPECT_FALSE(LooksPressed()) << "the mouse left the button";
  Move(Centre());
  EXPECT_TRUE(LooksPressed()) << "and came back";
  Up(Centre());
  EXPECT_FALSE(LooksPressed());
  EXPECT_EQ(form->log, std::vector<std::string>{"less"});
}

TEST_F(ButtonMouse, ReleaseOutsideDoesNotClick) {
  Down(Centre());
  Move({5, 200});
  Up({5, 200});
  EXPECT_TRUE(form->log.empty());
  EXPECT_FALSE(LooksPressed());
  // No press precedes this release, so it must not count even though it lands inside the button.
  Up(Centre());
  EXPECT_TRUE(form->log.empty()) << "a stray release is no click";
}

TEST_F(ButtonMouse, SpaceShowsThePressUntilItsRelease) {
  // From the list the first Tab reaches More, the second Less.
  Key(vk::Tab);
  Key(vk::Tab);
  ASSERT_TRUE(form->Less->Focused());
  // Key would send press and release together; here they go separately so that the pressed look
  // can be read in between.
  host.Backend().KeyDown(Window(), vk::Space);
  Application->ProcessMessages();
  EXPECT_TRUE(LooksPressed());
  EXPECT_TRUE(form->log.empty());
  host.Backend().KeyUp(Window(), vk::Space);
  Application->ProcessMessages();
  EXPECT_FALSE(LooksPressed());
  EXPECT_EQ(form->log, std::vector<std::string>{"less"});
}

TEST_F(ButtonMouse, RightButtonDoesNothing) {
  const TPoint p = Centre();
  host.Backend().MouseDown(Window(), p.x, p.y, TMouseButton::mbRight);
  Application->ProcessMessages();
  EXPECT_FALSE(LooksPressed());
  host.Backend().MouseUp(Window(), p.x, p.y, TMouseButton::mbRight);
  Application->ProcessMessages();
  EXPECT_TRUE(form->log.empty());
}

TEST_F(ButtonMouse, DisabledButtonIsEtchedAndIgnoresClicks) {
  form->Less->SetEnabled(false);
  Application->ProcessMessages();
  Click(*form->Less);
  EXPECT_TRUE(form->log.empty());
  int grey = 0, black = 0;
  // Stays inside the border rings of the 73 by 25 button, so only the face and caption are
  // counted; each comparison adds 0 or 1.
  for (int y = 3; y < 22; ++y) {
    for (int x = 3; x < 70; ++x) {
      grey += PixelAt(*form->Less, x, y) == Rgb(clGrayText);
      black += PixelAt(*form->Less, x, y) == Rgb(clBtnText);
    }
  }
  EXPECT_GT(grey, 20);
  EXPECT_EQ(black, 0) << "no black caption on a disabled button";
}

TEST_F(ButtonMouse, FocusedButtonWearsFocusRectAndBlackRing) {
  // The focus rectangle inverts the face at its dots, and 4,4 falls on one of them.
  auto dotted = [&](const TButton& b) { return PixelAt(b, 4, 4) == Inverted(Rgb(clBtnFace)); };
  EXPECT_FALSE(dotted(*form->More));
  EXPECT_EQ(PixelAt(*form->More, 0, 10), W) << "an unfocused button has no black ring";
  Key(vk::Tab);
  EXPECT_TRUE(dotted(*form->More));
  EXPECT_EQ(PixelAt(*form->More, 0, 10), K) << "the focused button has the black ring";
  Key(vk::Tab);
  EXPECT_FALSE(dotted(*form->More));
  EXPECT_EQ(PixelAt(*form->More, 0, 10), W);
}

TEST_F(ButtonMouse, DefaultButtonRingFollowsTheFocus) {
  form->More->SetDefault(true);
  Application->ProcessMessages();
  EXPECT_EQ(PixelAt(*form->More, 0, 10), K) << "default while the list has the focus";
  // The list is no push button, so Enter passes on to the default button.
  Key(vk::Return);
  EXPECT_EQ(form->log, std::vector<std::string>{"more"}) << "Enter on the list presses the default button";
  Key(vk::Tab);
  Key(vk::Tab);
  ASSERT_TRUE(form->Less->Focused());
  EXPECT_EQ(PixelAt(*form->More, 0, 10), W) << "another push button has the focus: no ring";
  EXPECT_EQ(PixelAt(*form->Less, 0, 10), K);
  Key(vk::Return);
  EXPECT_EQ(form->log, (std::vector<std::string>{"more", "less"})) << "Enter presses the focused button";
  // Two steps back, from Less by way of More to the list.
  Key(vk::Tab, ssShift);
  Key(vk::Tab, ssShift);
  ASSERT_TRUE(form->Combo->Focused());
  EXPECT_EQ(PixelAt(*form->More, 0, 10), K) << "the ring comes back";
}

}  // namespace
}  // namespace tk::test
