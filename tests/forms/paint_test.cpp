/*
 * Follows a change to a control until it is seen in the window: the change marks a dirty rectangle
 * on the form, the application's loop paints that area into the form's pixels, and one present
 * brings it to the backend's window. The PaintTest fixture shows its form and runs the loop once,
 * so its tests start with one present done and a clean form, and expect a count of 2 after one
 * more paint. The last test stands apart and checks that the window system's palette reaches a
 * form and its button.
 */
#include <gtest/gtest.h>

#include "support/Headless.h"
#include "support/TestControls.h"
#include "toolkit/controls/Button.h"
#include "toolkit/forms/Timer.h"

namespace {

using namespace tk;
using namespace tk::test;

// The four colours differ, so the colour of a pixel tells which control was painted there last.
constexpr TColor kForm = 0x112233;
constexpr TColor kPanel = 0x445566;
constexpr TColor kChild = 0x778899;
constexpr TColor kTop = 0xAABBCC;

// A form with a panel, a child of the panel that reaches past its right edge, and a later shape
// that lies over the panel's corner.
class PaintTest : public ::testing::Test {
 protected:
  PaintTest() : form_(&app_.App()) {
    form_.SetClientWidth(80);
    form_.SetClientHeight(50);
    form_.SetColor(kForm);
    // In form coordinates the panel covers 10,10 to 50,30. The child starts at 10+30, 10+2 and so
    // spans 40,12 to 70,22, of which the part right of 50 is cut off. The top shape overlaps the
    // panel from 45,25 to 50,30.
    panel_ = Make<TTestPanel>(&form_, {10, 10, 50, 30}, kPanel);
    child_ = Make<TTestShape>(panel_, {30, 2, 60, 12}, kChild);
    top_ = Make<TTestShape>(&form_, {45, 25, 65, 45}, kTop);
    form_.Show();
    app_.App().ProcessMessages();
  }

  // The form owns each control made here, whatever its parent; the bounds are relative to the
  // parent.
  template <class T>
  T* Make(TWinControl* parent, TRect bounds, TColor color) {
    auto* control = new T(&form_);
    control->SetParent(parent);
    control->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    control->SetColor(color);
    return control;
  }
  // Reads what has been presented to the window, whereas form_.Pixels() holds what the form has
  // painted.
  TColor Shown(int x, int y) { return app_.Backend().Get(form_.Handle()).pixels.Pixel(x, y); }
  int Presents() { return app_.Backend().Get(form_.Handle()).presents; }

  // Declared before form_, whose constructor needs the application; members are destroyed in
  // reverse order, so the form also goes first.
  HeadlessApp app_;
  TForm form_;
  TTestPanel* panel_ = nullptr;
  TTestShape* child_ = nullptr;
  TTestShape* top_ = nullptr;
};

TEST_F(PaintTest, FormColourFirstThenChildrenInZOrderClippedToTheirParents) {
  struct Probe {
    TPoint at;
    TColor expected;
    const char* what;
  };
  const Probe probes[] = {
      {{5, 5}, kForm, "the form's colour"},
      {{15, 15}, kPanel, "the panel"},
      {{42, 15}, kChild, "the panel's child"},
      {{55, 15}, kForm, "the child is clipped to its panel"},
      {{47, 27}, kTop, "a later control lies over an earlier one"},
      {{60, 40}, kTop, "the top shape beyond the panel"},
      {{12, 28}, kPanel, "the panel's corner"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(Shown(p.at.x, p.at.y), p.expected) << p.what;
  EXPECT_EQ(Presents(), 1) << "one present for the first showing";
}

TEST_F(PaintTest, AChangeRepaintsAndPresentsOnlyItsOwnArea) {
  const int topPaints = top_->paints;
  child_->SetColor(0x00FF00);
  // The whole of the child's bounds is marked, not cut at the panel's edge at 50.
  EXPECT_EQ(form_.DirtyRects(), (std::vector<TRect>{{40, 12, 70, 22}}));
  EXPECT_EQ(Shown(42, 15), kChild) << "nothing is drawn before the loop paints";
  app_.App().ProcessMessages();
  EXPECT_EQ(Shown(42, 15), 0x00FF00u);
  EXPECT_EQ(Presents(), 2);
  EXPECT_EQ(top_->paints, topPaints) << "a control outside the dirty region is not painted";
  EXPECT_TRUE(form_.DirtyRects().empty());
}

TEST_F(PaintTest, BoundsWritesInAHandlerOnlyInvalidateTheOldAndTheNewArea) {
  TTimer mover(&form_);
  mover.SetInterval(10);
  TColor shownInHandler = 0;
  TColor paintedInHandler = 0;
  mover.OnTimer = [&](TObject*) {
    // One move is enough; left on, the timer would tick again in a longer run.
    mover.SetEnabled(false);
    top_->SetLeft(0);
    top_->SetTop(0);
    // Both are read after the moves: the window, to show that nothing was presented, and the
    // form's own pixels, to show that nothing was even painted.
    shownInHandler = Shown(5, 5);
    paintedInHandler = form_.Pixels().Pixel(5, 5);
  };
  RunFor(app_.Backend(), 10ms);
  EXPECT_EQ(shownInHandler, kForm);
  EXPECT_EQ(paintedInHandler, kForm) << "nothing is drawn inside a handler";
  EXPECT_EQ(Shown(5, 5), kTop);
  EXPECT_EQ(Shown(60, 40), kForm) << "the old area is repainted";
  EXPECT_EQ(Presents(), 2) << "four writes, one paint";
}

TEST_F(PaintTest, AnExposedAreaIsPaintedAgain) {
  // Counts the child's paints: the exposed rectangle lies inside the part of the child that shows.
  const int panelPaintsBefore = child_->paints;
  app_.Backend().Expose(form_.Handle(), {40, 12, 45, 14});
  // Takes the expose event alone, so the dirty rectangle can be seen before ProcessMessages paints
  // it away.
  app_.App().HandleMessage();
  EXPECT_EQ(form_.DirtyRects(), (std::vector<TRect>{{40, 12, 45, 14}}));
  app_.App().ProcessMessages();
  EXPECT_EQ(Presents(), 2);
  EXPECT_EQ(child_->paints, panelPaintsBefore + 1);
}

TEST_F(PaintTest, AHiddenFormPaintsNothingUntilShown) {
  form_.Hide();
  // The change is made while the form is hidden and must still show up once it is visible again.
  child_->SetColor(0x00FF00);
  app_.App().ProcessMessages();
  EXPECT_EQ(Presents(), 1);
  form_.Show();
  app_.App().ProcessMessages();
  EXPECT_EQ(Shown(42, 15), 0x00FF00u);
}

TEST_F(PaintTest, TheDirtyRegionStaysAShortListThatCoversEveryChange) {
  std::vector<TRect> changes;
  // The remainders keep the rectangles inside the 80 x 50 client area: the right edge is at most
  // 74+3 = 77 and the bottom at most 44+2 = 46.
  for (int i = 0; i < 20; ++i)
    changes.push_back(TRect::FromSize((i * 7) % 75, (i * 11) % 45, 3, 2));
  changes.push_back({1, 1, 2, 2});  // inside an earlier one
  for (const TRect& r : changes)
    form_.InvalidateClientRect(r);
  form_.InvalidateClientRect({70, 45, 200, 200});  // clipped to the client area
  const std::vector<TRect>& dirty = form_.DirtyRects();
  // Twenty-two calls may leave no more than eight rectangles, so the form has to merge some. The
  // merged ones may cover more than was changed, but never less, which the next loop checks point
  // by point.
  EXPECT_LE(dirty.size(), 8u);
  for (const TRect& r : changes)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        bool covered = false;
        for (const TRect& d : dirty)
          covered = covered || d.Contains({x, y});
        EXPECT_TRUE(covered) << x << "," << y;
      }
  // A rectangle that equals its own intersection with the client area lies wholly inside it.
  for (const TRect& d : dirty)
    EXPECT_EQ(d.Intersect(form_.ClientRect()), d);
}

}  // namespace

namespace {

TEST(SystemColours, AFormPaintsAndOpensItsWindowInTheWindowSystemsColours) {
  tk::test::HeadlessApp app;
  tk::Palette colors = tk::Palette::Classic();
  colors.Set(tk::SysColor::BtnFace, 0x336699);
  colors.Set(tk::SysColor::BtnHighlight, 0xAACCEE);
  app.Backend().SetSystemColors(colors);
  tk::TForm form(&app.App());
  form.SetClientWidth(60);
  form.SetClientHeight(40);
  auto* button = new tk::TButton(&form);
  button->SetParent(&form);
  button->SetBounds(5, 5, 40, 20);
  form.Show();
  app.App().ProcessMessages();
  const auto& window = app.Backend().Get(form.Handle());
  EXPECT_EQ(window.desc.color, 0x336699u) << "the window's own background";
  EXPECT_EQ(window.pixels.Pixel(1, 1), 0x336699u) << "the form's face";
  // The button starts at x = 5: that column belongs to the black ring, and x = 6 is the first one
  // inside it.
  EXPECT_EQ(window.pixels.Pixel(6, 15), 0xAACCEEu) << "the highlight inside the focused button's black ring";
  EXPECT_EQ(window.pixels.Pixel(25, 15), 0x336699u) << "the button's face";
}

}  // namespace
