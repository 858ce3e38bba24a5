/*
 * Runs the whole program on a headless screen that enlarges its windows by a whole factor, and
 * checks that nothing but the size changes. Clicks, exposes and window positions on the screen
 * count in screen pixels, whereas controls and toolkit calls keep to unscaled units, so the tests
 * convert between the two themselves. Form1 and AboutBox belong to the program that is alive at
 * the moment, which is why pictures to be compared are copied out before it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"

namespace app::test {
namespace {

using namespace tk;
using namespace tk::test;

// The program with its main window shown on a headless screen whose windows are enlarged by `scale`.
class ScaledProgram {
 public:
  // The program must exist before Form1 is touched. Handling the pending messages here lets the
  // window paint, so a capture taken right away has its contents.
  explicit ScaledProgram(int scale, TSize screen = {1920, 1080}) : program_(screen, scale), scale_(scale) {
    Form1->Show();
    Application->ProcessMessages();
  }

  HeadlessBackend& Screen() { return program_.Screen(); }

  // A click where the control shows on the screen: the middle of its enlarged bounds.
  void Click(TControl& control) {
    // The centre is in toolkit units; multiplied by the scale it is the first screen pixel of the
    // middle block.
    const TPoint p = CentreOf(control);
    Screen().Click(GetParentForm(control)->Handle(), p.x * scale_, p.y * scale_);
    Application->ProcessMessages();
  }
  void Key(std::uint16_t key, TShiftState shift = 0) {
    Screen().PressKey(Screen().ActiveWindow(), key, shift);
    Application->ProcessMessages();
  }
  void Run(std::chrono::nanoseconds span) { RunFor(Screen(), span); }
  // Refers to the live pixels of the window, which later painting changes; a caller that wants to
  // keep them must copy.
  const Framebuffer& Capture(TForm& form) { return Screen().Get(form.Handle()).pixels; }

 private:
  HeadlessProgram program_;
  int scale_;
};

// The sizes are checked first, so the loops never read outside the base picture. A failed ASSERT
// leaves only this function, so the caller still compares its remaining pictures.
void ExpectEnlargement(const Framebuffer& base, const Framebuffer& scaled, int factor, const char* what) {
  ASSERT_EQ(scaled.Width(), base.Width() * factor) << what;
  ASSERT_EQ(scaled.Height(), base.Height() * factor) << what;
  for (int y = 0; y < scaled.Height(); ++y)
    for (int x = 0; x < scaled.Width(); ++x)
      ASSERT_EQ(scaled.Pixel(x, y), base.Pixel(x / factor, y / factor))
          << what << " at factor " << factor << ": screen pixel " << x << "," << y;
}

// Holds copies, so the pictures outlive the program they were taken from.
struct Captures {
  Framebuffer first;
  Framebuffer stretched;
  Framebuffer about;
};

// One session by mouse at one factor, every click at the control's place on the screen: steps up
// and down, the run to the maximum, then the About box.
Captures Session(int factor) {
  // Local, so each session starts from a fresh program and two of them never overlap.
  ScaledProgram program(factor);
  Captures captures;
  captures.first = program.Capture(*Form1);
  program.Click(*Form1->Button1);
  program.Click(*Form1->Button1);
  program.Click(*Form1->Button2);
  // The image starts at 41 and each step changes it by 2: 43, 45, then back to 43.
  EXPECT_EQ(Form1->Bitmap->Height(), 43) << "two steps up, one down, at factor " << factor;
  program.Click(*Form1->Button3);
  // The growth runs on the screen's clock, so time has to pass before the final height can be
  // checked.
  program.Run(std::chrono::seconds(3));
  EXPECT_EQ(Form1->Bitmap->Height(), 149) << "the run to the maximum at factor " << factor;
  captures.stretched = program.Capture(*Form1);
  program.Click(*Form1->BitBtn2);
  EXPECT_TRUE(AboutBox->Visible()) << "the About button at factor " << factor;
  captures.about = program.Capture(*AboutBox);
  program.Click(*AboutBox->OKButton);
  EXPECT_FALSE(AboutBox->Visible()) << "the OK button at factor " << factor;
  EXPECT_TRUE(Form1->Enabled());
  return captures;
}

TEST(ScaledProgram, AtFactorsTwoAndThreeTheScreenShowsTheUnscaledPixelsEnlarged) {
  // Factor 1 is the reference, and the other factors must show the same session block for block.
  const Captures base = Session(1);
  for (int factor : {2, 3}) {
    const Captures scaled = Session(factor);
    ExpectEnlargement(base.first, scaled.first, factor, "the main window at first");
    ExpectEnlargement(base.stretched, scaled.stretched, factor, "the main window at the maximum");
    ExpectEnlargement(base.about, scaled.about, factor, "the About box");
  }
}

TEST(ScaledProgram, AClickAtTheEnlargedPlaceOfAButtonPressesItAndOneBesideItDoesNot) {
  ScaledProgram program(2);
  const TRect b = Form1->Button1->BoundsRect();
  // At factor 2, a button at x 10 with width 20 covers screen columns 20 to 59, so the first click
  // goes to 19 and the second to 59. The unscaled height used as an offset is half the enlarged
  // one, which puts the first click level with the button's middle.
  const TPoint origin = Form1->Button1->FormOrigin();
  const WindowHandle window = Form1->Handle();
  // The screen pixel just left of the button's enlarged bounds belongs to the form.
  program.Screen().Click(window, 2 * origin.x - 1, 2 * origin.y + b.Height());
  Application->ProcessMessages();
  EXPECT_EQ(Form1->Bitmap->Height(), 41) << "a click beside the button";
  // The last screen pixel of its bottom-right block is still the button.
  program.Screen().Click(window, 2 * (origin.x + b.Width()) - 1, 2 * (origin.y + b.Height()) - 1);
  Application->ProcessMessages();
  EXPECT_EQ(Form1->Bitmap->Height(), 43) << "a click on the button's last screen pixel";
}

TEST(ScaledProgram, AnExposedScreenAreaRepaintsEveryBlockItTouches) {
  ScaledProgram program(2);
  // Taken after the first painting, so that only the repaint caused by the expose is counted
  // below.
  const int presents = program.Screen().Get(Form1->Handle()).presents;
  program.Screen().Expose(Form1->Handle(), {81, 25, 90, 28});
  // Handles a single message, so the dirty area can be looked at before the painting clears it.
  Application->HandleMessage();
  // In toolkit units and rounded outward: 81 / 2 goes down to 40 and 25 / 2 to 12, so the blocks
  // that are only half exposed are painted too.
  EXPECT_EQ(Form1->DirtyRects(), (std::vector<TRect>{{40, 12, 45, 14}}));
  Application->ProcessMessages();
  EXPECT_EQ(program.Screen().Get(Form1->Handle()).presents, presents + 1);
}

TEST(ScaledProgram, WindowsAreCentredOnTheScreenInScreenPixels) {
  for (int factor : {1, 2, 3}) {
    ScaledProgram program(factor, {1920, 1080});
    // A reference, so the position read after the change of frame is the new one.
    const HeadlessBackend::Window& main = program.Screen().Get(Form1->Handle());
    const FrameExtents f = main.frame;
    // The client area of 169 by 345 grows with the factor, but the frame is drawn by the window
    // manager in screen pixels and is added unscaled.
    const int outerWidth = 169 * factor + f.left + f.right;
    const int outerHeight = 345 * factor + f.top + f.bottom;
    EXPECT_EQ(main.pixels.Width(), 169 * factor);
    EXPECT_EQ(main.position, (TPoint{(1920 - outerWidth) / 2, (1080 - outerHeight) / 2}))
        << "factor " << factor;
    // A frame that the window manager reports late moves the window to the middle again.
    program.Screen().ChangeFrame(Form1->Handle(), {5, 31, 5, 5});
    Application->ProcessMessages();
    // The new frame adds 5 + 5 across and 31 + 5 down. At factor 2 this gives (1920 - 338 - 10) /
    // 2 = 786 and (1080 - 690 - 36) / 2 = 177.
    EXPECT_EQ(main.position, (TPoint{(1920 - 169 * factor - 10) / 2, (1080 - 345 * factor - 36) / 2}))
        << "factor " << factor;
  }
}

TEST(ScaledProgram, TheToolkitSeesTheScreenAndTheWindowsPlaceAtNinetySixDpi) {
  ScaledProgram program(2, {1920, 1080});
  HeadlessBackend& screen = program.Screen();
  EXPECT_EQ(screen.ScreenSize(), (TSize{960, 540}));
  // The user moves the window in screen pixels, and the toolkit sees the place halved and floored:
  // 301 becomes 150.
  screen.UserMove(Form1->Handle(), {301, 100});
  Application->ProcessMessages();
  EXPECT_EQ(screen.WindowPosition(Form1->Handle()), (TPoint{150, 50}));
  // The other way round, a move by the toolkit is in its own units and is doubled on the screen.
  screen.MoveWindow(Form1->Handle(), {10, 20});
  EXPECT_EQ(screen.Get(Form1->Handle()).position, (TPoint{20, 40}));
}

}  // namespace
}  // namespace app::test
