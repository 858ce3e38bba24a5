// The page's window manager: what it draws of the windows, and what the user's pointer and keys do to
// them.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/backends/web/Desktop.h"
#include "toolkit/backends/web/WindowFrame.h"

namespace tk::web {
namespace {

using Type = BackendEvent::Type;
using Kind = PointerInput::Kind;

// The fill of each test window's client area. It differs from the desktop's 0x008080, the frame's
// 0xC0C0C0 and the two caption colours 0x000080 and 0x808080, so one pixel read tells which part
// was drawn there.
constexpr std::uint32_t kClient = 0x123456;

// Drives one Desktop of 640 by 480 with pointer and key input in page coordinates, then checks its
// picture and the events it queued. Test windows have a 100 by 60 client; the frame adds 3 pixels
// left, right and below and 22 above, so they measure 106 by 85 outside.
class DesktopTest : public ::testing::Test {
 protected:
  // `at` is the outer top-left, so the client starts at `at` + (3, 22). The window is left shown,
  // active and painted with kClient. The events of opening, including the Deactivated of the
  // window active before, are drained here, so a test sees what its own steps cause.
  WindowHandle Open(WindowKind kind, TPoint at, WindowHandle owner = 0, bool closeBox = true) {
    WindowDesc desc;
    desc.kind = kind;
    desc.owner = owner;
    desc.title = kind == WindowKind::Main ? "Main" : "Box";
    desc.clientWidth = 100;
    desc.clientHeight = 60;
    desc.closeBox = closeBox;
    const WindowHandle window = desktop_.Create(desc);
    desktop_.Move(window, at);
    desktop_.Show(window);
    desktop_.Activate(window);
    const Framebuffer pixels(100, 60, kClient);
    const TRect all = pixels.Bounds();
    desktop_.Present(window, pixels, {&all, 1});
    Drain();
    return window;
  }
  // Empties the queue, oldest event first, so two calls in a row show what happened between them.
  std::vector<BackendEvent> Drain() {
    std::vector<BackendEvent> events;
    while (auto event = desktop_.TakeEvent())
      events.push_back(*event);
    return events;
  }
  void Pointer(Kind kind, TPoint at) { desktop_.Pointer({kind, at, TMouseButton::mbLeft, 0}); }
  void Click(TPoint at) {
    Pointer(Kind::Down, at);
    Pointer(Kind::Up, at);
  }
  // Takes the pending damage before reading the picture and drops it. A test about the damage
  // itself has to call TakeDamage directly, since nothing is left after this.
  std::uint32_t PixelAt(TPoint p) {
    desktop_.TakeDamage();
    return desktop_.Picture().Pixel(p.x, p.y);
  }
  static std::vector<Type> Types(const std::vector<BackendEvent>& events) {
    std::vector<Type> types;
    for (const BackendEvent& e : events)
      types.push_back(e.type);
    return types;
  }
  // A point of the window's caption bar, clear of the title and the boxes.
  static TPoint CaptionPoint(TPoint outer) { return {outer.x + 80, outer.y + 10}; }
  // CaptionBoxRect answers relative to the window's outer corner, so the outer position is added;
  // 4 pixels further in lies inside the box and off its edge.
  static TPoint CloseBoxPoint(TPoint outer) {
    const TRect box = CaptionBoxRect(OuterSize({100, 60}), FramePart::CloseBox);
    return {outer.x + box.left + 4, outer.y + box.top + 4};
  }

  Desktop desktop_{{640, 480}};
};

TEST_F(DesktopTest, DrawsTheDesktopTheFramesInTheirActivationAndTheClientPixels) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  EXPECT_EQ(PixelAt({5, 5}), 0x008080u) << "the desktop";
  EXPECT_EQ(PixelAt({10, 10}), 0xC0C0C0u) << "the frame's outer ring";
  EXPECT_EQ(PixelAt(CaptionPoint({10, 10})), 0x000080u) << "an active caption";
  EXPECT_EQ(PixelAt({10 + 3, 10 + 22}), kClient) << "the client's top-left";
  // The last client pixel: 10 + 3 + 99 = 112 across and 10 + 22 + 59 = 91 down.
  EXPECT_EQ(PixelAt({10 + 3 + 99, 10 + 22 + 59}), kClient) << "the client's bottom-right";
  // At x = 300 it lies clear of the first window, which ends at 116, so the first caption stays
  // visible for the next check.
  Open(WindowKind::Main, {300, 10});
  EXPECT_EQ(PixelAt(CaptionPoint({10, 10})), 0x808080u) << "the first window is inactive now";
  EXPECT_EQ(Types(Drain()), std::vector<Type>{}) << "its Deactivated was taken with the second's opening";
  desktop_.Hide(main);
  EXPECT_EQ(PixelAt({10 + 3, 10 + 22}), 0x008080u) << "a hidden window leaves the desktop";
}

TEST_F(DesktopTest, DamageCoversWhatChangedOnly) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  // Clears the damage left by opening the window; otherwise it would be mixed into the list
  // compared below.
  desktop_.TakeDamage();
  const Framebuffer pixels(100, 60, 0xFF0000);
  const TRect rect{5, 6, 15, 16};
  desktop_.Present(main, pixels, {&rect, 1});
  // Damage is in page coordinates: the client begins at (10 + 3, 10 + 22) = (13, 32), so {5, 6,
  // 15, 16} becomes {18, 38, 28, 48}.
  EXPECT_EQ(desktop_.TakeDamage(), std::vector<TRect>{rect.Offset(13, 32)});
  EXPECT_EQ(desktop_.Picture().Pixel(13 + 5, 32 + 6), 0xFF0000u);
  // The framebuffer passed in is red throughout, so the old colour one pixel left of the rectangle
  // proves that the rest was not copied.
  EXPECT_EQ(desktop_.Picture().Pixel(13 + 4, 32 + 6), kClient) << "outside the presented rectangle";
}

TEST_F(DesktopTest, ClicksReachTheClientInItsCoordinatesAndADragStaysWithIt) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  // Page point (33, 62) less the client origin (13, 32) gives (20, 30). The press captures the
  // pointer, so the page's corner (0, 0) is then reported as (-13, -32) instead of going to the
  // desktop.
  Pointer(Kind::Down, {10 + 3 + 20, 10 + 22 + 30});
  Pointer(Kind::Move, {0, 0});
  Pointer(Kind::Up, {0, 0});
  const auto events = Drain();
  ASSERT_EQ(Types(events), (std::vector<Type>{Type::MouseDown, Type::MouseMove, Type::MouseUp}));
  EXPECT_EQ(events[0].window, main);
  EXPECT_EQ((TPoint{events[0].x, events[0].y}), (TPoint{20, 30}));
  EXPECT_EQ((TPoint{events[2].x, events[2].y}), (TPoint{-13, -32})) << "captured outside the window";
}

TEST_F(DesktopTest, DraggingTheCaptionMovesTheWindowAndKeepsItOnThePage) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  Pointer(Kind::Down, CaptionPoint({10, 10}));
  // The press was at (90, 20) and this is (140, 120): the window follows by (50, 100), from (10,
  // 10) to (60, 110).
  Pointer(Kind::Move, CaptionPoint({60, 110}));
  EXPECT_EQ(desktop_.Position(main), (TPoint{60, 110}));
  EXPECT_EQ(Types(Drain()), std::vector<Type>{Type::Moved});
  // Held at (80, 10) within the window, this would put it at (-580, -510). The limits turn that
  // into x = 40 - 106 = -66, which leaves 40 of its 106 pixels in view, and y = 0, which keeps the
  // caption reachable.
  Pointer(Kind::Move, {-500, -500});
  EXPECT_EQ(desktop_.Position(main), (TPoint{40 - 106, 0}))
      << "forty pixels and the caption stay on the page";
  Pointer(Kind::Up, {-500, -500});
  Pointer(Kind::Move, {300, 300});
  EXPECT_EQ(desktop_.Position(main), (TPoint{40 - 106, 0})) << "the drag ended with the button";
}

TEST_F(DesktopTest, TheCloseBoxAsksToCloseWhenReleasedOverIt) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  Pointer(Kind::Down, CloseBoxPoint({10, 10}));
  EXPECT_EQ(Types(Drain()), std::vector<Type>{}) << "a press alone does nothing";
  // The box acts on the release, so sliding off it before letting go cancels the close.
  Pointer(Kind::Move, {300, 300});
  Pointer(Kind::Up, {300, 300});
  EXPECT_EQ(Types(Drain()), std::vector<Type>{}) << "released elsewhere: nothing";
  Click(CloseBoxPoint({10, 10}));
  const auto events = Drain();
  ASSERT_EQ(Types(events), std::vector<Type>{Type::CloseRequest});
  EXPECT_EQ(events[0].window, main);

  Open(WindowKind::Dialog, {300, 10}, main, /*closeBox=*/false);
  // The dialog is already active from Open, so the click causes no activation events either and
  // the queue stays empty.
  Click(CloseBoxPoint({300, 10}));
  EXPECT_EQ(Types(Drain()), std::vector<Type>{}) << "a greyed close box";
}

TEST_F(DesktopTest, ADisabledWindowTakesNoInputAndAClickOnItActivatesItsBox) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  const WindowHandle box = Open(WindowKind::ModalBox, {300, 10}, main);
  desktop_.SetEnabled(main, false);
  desktop_.Activate(main);  // as a program might, with the box still up
  Drain();
  // The client, the caption and the close box: in a disabled window a press on one of them must
  // give neither a mouse event, nor a drag, nor a CloseRequest, just the change of activation.
  for (TPoint at : {TPoint{10 + 3 + 20, 10 + 22 + 30}, CaptionPoint({10, 10}), CloseBoxPoint({10, 10})}) {
    Click(at);
    const auto events = Drain();
    ASSERT_EQ(Types(events), (std::vector<Type>{Type::Deactivated, Type::Activated}));
    EXPECT_EQ(events[1].window, box);
    EXPECT_EQ(desktop_.ActiveWindow(), box);
    // Makes the disabled window active again for the next round; with the box still active a click
    // would have no activation to report.
    desktop_.Activate(main);
    Drain();
  }
  Pointer(Kind::Down, CaptionPoint({10, 10}));
  Pointer(Kind::Move, CaptionPoint({50, 50}));
  EXPECT_EQ(desktop_.Position(main), (TPoint{10, 10})) << "not moved";
  desktop_.Activate(box);
  Drain();
  desktop_.Key(Type::KeyDown, 'X', 0);
  // `at(0)` throws when the key produced no event, so the test fails instead of reading past the
  // end.
  EXPECT_EQ(Drain().at(0).window, box);
}

TEST_F(DesktopTest, KeysGoToTheActiveWindowWhileThePageHasTheFocusAndAltF4Closes) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  // Alt with an ordinary key passes through as a KeyDown carrying ssAlt, which access keys need;
  // Alt+F4 below is turned into a CloseRequest and gives no KeyDown.
  desktop_.Key(Type::KeyDown, 'X', ssAlt);
  auto events = Drain();
  ASSERT_EQ(Types(events), std::vector<Type>{Type::KeyDown});
  EXPECT_EQ(events[0].window, main);
  EXPECT_EQ(events[0].key, 'X');
  EXPECT_EQ(events[0].shift, ssAlt);

  desktop_.Key(Type::KeyDown, vk::F4, ssAlt);
  EXPECT_EQ(Types(Drain()), std::vector<Type>{Type::CloseRequest});

  desktop_.PageFocus(false);
  EXPECT_EQ(Types(Drain()), std::vector<Type>{Type::Deactivated});
  EXPECT_EQ(PixelAt(CaptionPoint({10, 10})), 0x808080u) << "inactive with the page";
  desktop_.Key(Type::KeyDown, 'X', 0);
  EXPECT_EQ(Types(Drain()), std::vector<Type>{}) << "a page without the focus hears no keys";
  desktop_.PageFocus(true);
  EXPECT_EQ(Types(Drain()), std::vector<Type>{Type::Activated});
  EXPECT_EQ(PixelAt(CaptionPoint({10, 10})), 0x000080u);
}

TEST_F(DesktopTest, AClickedWindowComesToTheFrontWithTheWindowsItOwnsAboveIt) {
  const WindowHandle main = Open(WindowKind::Main, {10, 10});
  const WindowHandle about = Open(WindowKind::Dialog, {60, 40}, main);
  const WindowHandle other = Open(WindowKind::Main, {30, 20});
  // Page point (15, 70) lies in the main window's client at (2, 38), since the other two windows
  // start at x = 60 and x = 30.
  Click({10 + 5, 10 + 60});  // the main window's client, left of the others
  std::vector<WindowHandle> order;
  for (const auto& w : desktop_.Windows())
    order.push_back(w.handle);
  // Windows() lists from the back to the front. Opening left main, about, other; the click lifts
  // main above other and takes the dialog it owns along, still above its owner though main is the
  // active one.
  EXPECT_EQ(order, (std::vector<WindowHandle>{other, main, about}));
  EXPECT_EQ(desktop_.ActiveWindow(), main);
  EXPECT_EQ(Types(Drain()),
            (std::vector<Type>{Type::Deactivated, Type::Activated, Type::MouseDown, Type::MouseUp}));
}

TEST_F(DesktopTest, ASmallerPageMovesTheWindowsBackOntoIt) {
  const WindowHandle main = Open(WindowKind::Main, {300, 200});
  desktop_.Resize({320, 240});
  // The right edge was at 300 + 106 = 406 and the bottom at 200 + 85 = 285, so the window moves to
  // (214, 155), where it just fits. A resize brings the window wholly back, while a drag may leave
  // part of it outside.
  EXPECT_EQ(desktop_.Position(main), (TPoint{320 - 106, 240 - 85}));
  EXPECT_EQ(Types(Drain()), std::vector<Type>{Type::Moved});
  desktop_.Resize({50, 50});
  EXPECT_EQ(desktop_.Position(main), (TPoint{0, 0})) << "too small for it: its top-left stays on the page";
}

}  // namespace
}  // namespace tk::web
