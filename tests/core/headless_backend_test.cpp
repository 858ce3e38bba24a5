/*
 * Pins down the headless backend: its event queue, its script of timed actions, its simulated
 * clock, and its windows with their pixels. WaitEvent ties them together: it hands out queued
 * input first, otherwise moves the clock to the next action or the deadline, and returns nothing
 * after an action that queued no input. Times compare exactly, because the clock moves by waits
 * and not by real time. The later tests cover what Present copies and what happens to events and
 * activation when windows are hidden, destroyed or deactivated.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolkit/backends/headless/HeadlessBackend.h"
#include "toolkit/core/Exception.h"
#include "toolkit/graphics/PngWriter.h"

namespace {

using namespace tk;
using namespace std::chrono_literals;

WindowHandle MakeWindow(HeadlessBackend& backend, WindowKind kind = WindowKind::Main) {
  WindowDesc desc;
  desc.kind = kind;
  desc.clientWidth = 4;
  desc.clientHeight = 3;
  return backend.NewWindow(desc);
}

TEST(HeadlessBackend, QueuedInputComesBeforeDueActionsAndActionsRunInTimeOrder) {
  HeadlessBackend backend;
  const WindowHandle w = MakeWindow(backend);
  std::vector<std::string> seen;
  // Added out of time order, with two at 5ms: time decides first, and equal times keep the order
  // of adding.
  backend.At(5ms, [&] { seen.push_back("b at 5"); });
  backend.At(2ms, [&] { seen.push_back("a at 2"); });
  backend.At(5ms, [&] { seen.push_back("c at 5, added later"); });
  backend.KeyDown(w, 'X');
  auto event = backend.WaitEvent(std::nullopt);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, BackendEvent::Type::KeyDown);
  EXPECT_EQ(event->key, 'X');
  EXPECT_TRUE(seen.empty()) << "input first";
  // Each due action hands control back, so that the caller can look at what it changed.
  while (seen.size() < 3)
    EXPECT_FALSE(backend.WaitEvent(std::nullopt));
  EXPECT_EQ(seen, (std::vector<std::string>{"a at 2", "b at 5", "c at 5, added later"}));
  EXPECT_EQ(backend.Now(), TimePoint(5ms));
}

TEST(HeadlessBackend, AnActionsInputIsHandedOutAtOnce) {
  HeadlessBackend backend;
  const WindowHandle w = MakeWindow(backend);
  // The click is queued by the action at 3ms, and the same wait returns its press instead of going
  // on to the 10ms deadline. The release stays queued, so the second wait gets it.
  backend.After(3ms, [&] { backend.Click(w, 1, 2); });
  auto down = backend.WaitEvent(TimePoint(10ms));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, BackendEvent::Type::MouseDown);
  EXPECT_EQ(down->x, 1);
  EXPECT_EQ(down->y, 2);
  EXPECT_EQ(backend.Now(), TimePoint(3ms));
  auto up = backend.WaitEvent(TimePoint(10ms));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, BackendEvent::Type::MouseUp);
}

TEST(HeadlessBackend, WaitingMovesTheClockToTheDeadlineAndRecordsIt) {
  HeadlessBackend backend;
  EXPECT_FALSE(backend.WaitEvent(TimePoint(7ms)));
  EXPECT_EQ(backend.Now(), TimePoint(7ms));
  EXPECT_FALSE(backend.WaitEvent(TimePoint(3ms))) << "a passed deadline returns at once";
  EXPECT_EQ(backend.Now(), TimePoint(7ms)) << "the clock never goes back";
  // The wait for 3ms, already past at 7ms, neither moves the clock nor adds a record, so one entry
  // remains.
  ASSERT_EQ(backend.IdleWaits().size(), 1u);
  EXPECT_EQ(backend.IdleWaits()[0], TimePoint(7ms));
}

TEST(HeadlessBackend, WaitingWithNothingToWaitForFailsInsteadOfHanging) {
  HeadlessBackend backend;
  // No input, action or deadline could ever end this wait, so it throws.
  EXPECT_THROW(backend.WaitEvent(std::nullopt), EBackendFailure);
  backend.SetStallLimit(1s);
  // Waiting from 0 to 900ms stays under the 1s limit; a deadline of 1100ms goes past it. A
  // scripted action still ahead lifts the limit, even though 1100ms comes before it.
  EXPECT_FALSE(backend.WaitEvent(TimePoint(900ms)));
  EXPECT_THROW(backend.WaitEvent(TimePoint(1100ms)), EBackendFailure)
      << "timers alone, with no input or script for longer than the limit";
  backend.After(5s, [] {});
  EXPECT_FALSE(backend.WaitEvent(TimePoint(1100ms))) << "a scripted action ahead is worth waiting for";
}

TEST(HeadlessBackend, PresentCopiesOnlyTheDirtyRectangles) {
  HeadlessBackend backend;
  const WindowHandle w = MakeWindow(backend);
  Framebuffer frame(4, 3, 0xFF0000);
  // Right and bottom edges are exclusive: the first rectangle is columns 1 and 2 of row 0, the
  // second only column 0 of row 2. The map shows those three cells and no others.
  const TRect dirty[] = {{1, 0, 3, 1}, {0, 2, 1, 3}};
  backend.Present(w, frame, dirty);
  const Framebuffer& shown = backend.Get(w).pixels;
  std::string map;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x)
      map += shown.Pixel(x, y) == 0xFF0000u ? '#' : '.';
    map += '\n';
  }
  EXPECT_EQ(map, ".##.\n....\n#...\n");
  EXPECT_EQ(backend.Get(w).presents, 1);

  const std::filesystem::path png = std::filesystem::path(::testing::TempDir()) / "headless_capture.png";
  backend.SaveCapture(w, png);
  // Read and closed before it is removed: Windows refuses to remove a file that is open.
  const std::vector<char> bytes = [&] {
    std::ifstream in(png, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  // The file must match byte for byte, so EncodePng has to give the same output for the same
  // pixels each time.
  const std::vector<std::uint8_t> expected = EncodePng(shown);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected)
      << "the capture is saved as it was presented";
  std::filesystem::remove(png);
}

TEST(HeadlessBackend, WindowsKeepTheirStateAndLoseTheirEventsWhenDestroyed) {
  HeadlessBackend backend;
  backend.SetFrameExtents(WindowKind::Dialog, {1, 2, 3, 4});
  const WindowHandle main = MakeWindow(backend);
  const WindowHandle dialog = MakeWindow(backend, WindowKind::Dialog);
  EXPECT_EQ(backend.WindowFrame(main), (FrameExtents{3, 22, 3, 3}));
  EXPECT_EQ(backend.WindowFrame(dialog), (FrameExtents{1, 2, 3, 4}));
  backend.ShowWindow(dialog);
  backend.ActivateWindow(dialog);
  backend.SetWindowEnabled(main, false);
  backend.MoveWindow(dialog, {30, 40});
  EXPECT_TRUE(backend.Get(dialog).visible);
  EXPECT_FALSE(backend.Get(main).enabled);
  EXPECT_EQ(backend.WindowPosition(dialog), (TPoint{30, 40}));
  EXPECT_EQ(backend.ActiveWindow(), dialog);
  // The dialog's key is queued first and must vanish with its window; main's close request, queued
  // later, is then the first and only event left.
  backend.KeyDown(dialog, 'A');
  backend.CloseRequest(main);
  backend.DestroyWindow(dialog);
  EXPECT_EQ(backend.ActiveWindow(), 0u);
  EXPECT_EQ(backend.Windows(), (std::vector<WindowHandle>{main}));
  auto event = backend.WaitEvent(TimePoint(0ms));
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, BackendEvent::Type::CloseRequest);
  EXPECT_EQ(backend.PendingEvents(), 0u);
  // A handle that is gone is the toolkit's fault, as on every backend.
  EXPECT_THROW(backend.DestroyWindow(dialog), EBackendFailure);
  EXPECT_THROW(backend.ShowWindow(dialog), EBackendFailure);
}

TEST(HeadlessBackend, TheWindowThatLosesTheActivationIsTold) {
  HeadlessBackend backend;
  const WindowHandle a = MakeWindow(backend);
  const WindowHandle b = MakeWindow(backend, WindowKind::Dialog);
  // Empties the queue until a wait at time 0 finds nothing, keeping the deactivations and dropping
  // other events, so each check sees only what came since the last.
  auto deactivations = [&] {
    std::vector<WindowHandle> seen;
    while (auto event = backend.WaitEvent(TimePoint(0ms)))
      if (event->type == BackendEvent::Type::Deactivated) seen.push_back(event->window);
    return seen;
  };
  backend.ShowWindow(a);
  backend.ShowWindow(b);
  backend.ActivateWindow(a);
  EXPECT_EQ(deactivations(), std::vector<WindowHandle>{}) << "no window had the activation";
  backend.ActivateWindow(a);
  EXPECT_EQ(deactivations(), std::vector<WindowHandle>{}) << "the activation did not move";
  backend.ActivateWindow(b);
  EXPECT_EQ(deactivations(), std::vector<WindowHandle>{a}) << "the program activates another window";
  backend.UserActivate(a);
  EXPECT_EQ(deactivations(), std::vector<WindowHandle>{b}) << "the user activates another window";
  backend.ActivateOtherProgram();
  EXPECT_EQ(deactivations(), std::vector<WindowHandle>{a}) << "another program takes the activation";
  EXPECT_EQ(backend.ActiveWindow(), 0u);
  // No window was active after the other program took over, so activating b tells nobody and the
  // list below holds only the hiding.
  backend.ActivateWindow(b);
  backend.HideWindow(b);
  EXPECT_EQ(deactivations(), std::vector<WindowHandle>{b}) << "the active window is hidden";
}

}  // namespace
