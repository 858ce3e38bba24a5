/*
 * Checks where a form's window lands on a headless screen: centred at its first showing, moved
 * again when the real frame becomes known, and otherwise left where the user or its description
 * put it. Centring uses the outer rectangle, the client area plus the frame, so a change of frame
 * changes the expected corner. Positions are read back from the backend, not from the form.
 */
#include <gtest/gtest.h>

#include "support/Headless.h"

namespace {

using namespace tk;
using namespace tk::test;

// The expected corner is half of what the outer size leaves of the screen. In the first row the
// frame makes 169x345 into 175x370, so (1024 - 175) / 2 = 424.5 gives 424 and (768 - 370) / 2
// gives 199.
struct Centring {
  TSize screen;
  TSize client;
  FrameExtents frame;
  TPoint expected;
};

const Centring kCentrings[] = {
    {{1024, 768}, {169, 345}, {3, 22, 3, 3}, {424, 199}},  // 424.5 and 199 after the frame
    {{1024, 768}, {298, 213}, {3, 22, 3, 3}, {360, 265}},
    {{1025, 769}, {169, 345}, {3, 22, 3, 3}, {425, 199}},  // 199.5 rounds toward zero
    {{800, 600}, {169, 345}, {4, 30, 4, 4}, {311, 110}},
    {{150, 300}, {169, 345}, {3, 22, 3, 3}, {0, 0}},  // -12.5 and -35: raised to 0
};

TEST(FormPosition, ScreenCentreCentresTheOuterRectangleAtTheFirstShowing) {
  for (const Centring& c : kCentrings) {
    SCOPED_TRACE(::testing::Message() << c.screen.width << "x" << c.screen.height << " client "
                                      << c.client.width << "x" << c.client.height);
    HeadlessApp app(c.screen);
    // Set before the form is shown, so that the first centring already counts this frame.
    app.Backend().SetFrameExtents(WindowKind::Main, c.frame);
    TForm form(&app.App());
    form.SetClientWidth(c.client.width);
    form.SetClientHeight(c.client.height);
    form.SetPosition(TPosition::poScreenCenter);
    form.Show();
    EXPECT_EQ(app.Backend().WindowPosition(form.Handle()), c.expected);
    EXPECT_EQ(form.Position(), TPosition::poDesigned) << "centred once, then designed";
  }
}

class FormPositionTest : public ::testing::Test {
 protected:
  // Leaves the form unshown, so a test can still change its position setting before the first
  // showing.
  FormPositionTest() : form_(&app_.App()) {
    form_.SetClientWidth(169);
    form_.SetClientHeight(345);
    form_.SetPosition(TPosition::poScreenCenter);
  }
  TPoint Where() { return app_.Backend().WindowPosition(form_.Handle()); }

  HeadlessApp app_;
  TForm form_;
};

TEST_F(FormPositionTest, LaterShowingsKeepThePlaceTheUserGaveIt) {
  form_.Show();
  app_.Backend().UserMove(form_.Handle(), {10, 20});
  app_.App().ProcessMessages();
  form_.Hide();
  form_.Show();
  EXPECT_EQ(Where(), (TPoint{10, 20}));
}

TEST_F(FormPositionTest, TheRealFrameRecentresOnceUnlessTheUserMovedTheWindow) {
  form_.Show();
  ASSERT_EQ(Where(), (TPoint{424, 199}));
  // The outer size becomes 177x379, so the corner moves to 423.5 and 194.5, cut to 423 and 194.
  app_.Backend().ChangeFrame(form_.Handle(), {4, 30, 4, 4});
  app_.App().ProcessMessages();
  EXPECT_EQ(Where(), (TPoint{423, 194}));
  // A second recentring would bring back 424,199, so an unchanged corner proves that none took
  // place.
  app_.Backend().ChangeFrame(form_.Handle(), {3, 22, 3, 3});
  app_.App().ProcessMessages();
  EXPECT_EQ(Where(), (TPoint{423, 194})) << "only the first frame report recentres";

  TForm moved(&app_.App());
  moved.SetClientWidth(100);
  moved.SetClientHeight(100);
  moved.SetPosition(TPosition::poScreenCenter);
  moved.Show();
  // The move is queued ahead of the frame report, so the form must note it before it handles the
  // frame. Recentring would give 458,317 instead.
  app_.Backend().UserMove(moved.Handle(), {5, 5});
  app_.Backend().ChangeFrame(moved.Handle(), {4, 30, 4, 4});
  app_.App().ProcessMessages();
  EXPECT_EQ(app_.Backend().WindowPosition(moved.Handle()), (TPoint{5, 5}));
}

// A window manager that clears the frame when the window is withdrawn and reports it again at the next
// showing (openbox) moves nothing: the centring belongs to the first showing, even before the frame
// was known.
TEST_F(FormPositionTest, AFrameReportedAfterTheFirstShowingEndedMovesNothing) {
  form_.Show();
  const TPoint first = Where();
  form_.Hide();
  app_.Backend().ChangeFrame(form_.Handle(), {4, 30, 4, 4});
  app_.App().ProcessMessages();
  form_.Show();
  // This report comes while the form is visible again; centring on it would give 422,189.
  app_.Backend().ChangeFrame(form_.Handle(), {5, 40, 5, 5});
  app_.App().ProcessMessages();
  EXPECT_EQ(Where(), first);
}

TEST_F(FormPositionTest, ADesignedFormGoesWhereItsDescriptionPutsIt) {
  form_.SetPosition(TPosition::poDesigned);
  form_.SetLeft(30);
  form_.SetTop(40);
  form_.Show();
  EXPECT_EQ(Where(), (TPoint{30, 40}));
}

}  // namespace
