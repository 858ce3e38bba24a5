#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/ScaleMap.h"

namespace tk {

// A window system in memory for tests: a virtual screen, a virtual clock, injected input and the
// presented pixels of every window. WaitEvent hands out queued events first, then runs a scripted
// action that is due (and returns, so that the loop sees what the action changed), then moves the
// clock on to the deadline; with nothing left to wait for it raises EBackendFailure, so that a test
// that forgot to answer a box fails instead of hanging.
//
// At a scale factor above 1 it behaves as a scaling window system does: the toolkit sees 96-DPI
// figures, while the screen, the windows' places, frames and pixels, and injected input are in
// screen pixels.
class HeadlessBackend : public Backend {
 public:
  using Duration = std::chrono::nanoseconds;

  struct Window {
    WindowDesc desc;  // as the toolkit gave it, at 96 DPI
    ScaleMap scale;
    bool visible = false;
    bool enabled = true;
    TPoint position;     // outer top-left on the screen
    FrameExtents frame;  // on the screen
    Framebuffer pixels;  // what was presented, at the client size on the screen
    int presents = 0;
  };

  explicit HeadlessBackend(TSize screen = {1024, 768}, int scale = 1);

  TSize ScreenSize() override { return scale_.Down(screen_); }
  Palette SystemColors() override { return colors_; }
  WindowHandle NewWindow(const WindowDesc& desc) override;
  void DestroyWindow(WindowHandle window) override;
  void ShowWindow(WindowHandle window) override;
  void HideWindow(WindowHandle window) override;
  void ActivateWindow(WindowHandle window) override;
  void SetWindowEnabled(WindowHandle window, bool enabled) override;
  void SetWindowTitle(WindowHandle window, const std::string& title) override;
  void MoveWindow(WindowHandle window, TPoint outerTopLeft) override;
  TPoint WindowPosition(WindowHandle window) override;
  FrameExtents WindowFrame(WindowHandle window) override;
  int WindowScale(WindowHandle window) override { return ScaleOf(window).Factor(); }
  void CentreWindow(WindowHandle window, TSize clientSize) override;
  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override;
  std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) override;
  TimePoint Now() override { return now_; }

  // Set-up. Sizes, places and input are in screen pixels.
  void SetScreenSize(TSize size) { screen_ = size; }
  // The user's own system colours, as a window system may have them.
  void SetSystemColors(const Palette& colors) { colors_ = colors; }
  // The frame that windows of this kind get when they are created.
  void SetFrameExtents(WindowKind kind, FrameExtents frame);
  // Virtual time without input or scripted action after which WaitEvent gives up (default 60 s).
  void SetStallLimit(Duration limit) { stallLimit_ = limit; }

  // The factor of the windows created from now on.
  void SetScale(int factor) { scale_ = ScaleMap(factor); }

  // Input, queued for the window at client coordinates on the screen. Post queues an event as the
  // toolkit receives it.
  void Post(BackendEvent event);
  void MouseDown(WindowHandle window, int x, int y, TMouseButton button = TMouseButton::mbLeft,
                 TShiftState shift = 0);
  void MouseUp(WindowHandle window, int x, int y, TMouseButton button = TMouseButton::mbLeft,
               TShiftState shift = 0);
  void MouseMove(WindowHandle window, int x, int y, TShiftState shift = 0);
  // `notches` turns of the wheel, positive away from the user.
  void MouseWheel(WindowHandle window, int x, int y, int notches, TShiftState shift = 0);
  void Click(WindowHandle window, int x, int y);
  void KeyDown(WindowHandle window, std::uint16_t key, TShiftState shift = 0);
  void KeyUp(WindowHandle window, std::uint16_t key, TShiftState shift = 0);
  // KeyDown then KeyUp.
  void PressKey(WindowHandle window, std::uint16_t key, TShiftState shift = 0);
  void CloseRequest(WindowHandle window);
  void Quit();
  // The area of the window's client, on the screen, needs repainting.
  void Expose(WindowHandle window, TRect area);
  // The user drags the window to a new place.
  void UserMove(WindowHandle window, TPoint outerTopLeft);
  // The window manager gives the window the input focus, as a click on it does.
  void UserActivate(WindowHandle window);
  // The user activates a window of another program: ours all lose the input focus.
  void ActivateOtherProgram();
  // The window manager reports the real frame of the window.
  void ChangeFrame(WindowHandle window, FrameExtents frame);

  // Scripted actions, run from WaitEvent when their time has come, in time order (ties: the order
  // they were added). An action may inject input, look at state or answer a box.
  void At(TimePoint time, std::function<void()> action);
  void After(Duration delay, std::function<void()> action);
  // Time passes at once, as during a slow handler.
  void Advance(Duration span) { now_ += span; }

  // Inspection.
  const Window* Find(WindowHandle window) const;
  const Window& Get(WindowHandle window) const;
  std::vector<WindowHandle> Windows() const;
  WindowHandle ActiveWindow() const { return active_; }
  // Every deadline WaitEvent was asked to wait for while it had nothing to hand out.
  const std::vector<std::optional<TimePoint>>& IdleWaits() const { return idleWaits_; }
  std::size_t PendingEvents() const { return events_.size(); }
  // Writes what the window last presented as a PNG, for looking at a failing test.
  void SaveCapture(WindowHandle window, const std::filesystem::path& path) const;

 private:
  struct Action {
    TimePoint time;
    std::uint64_t order;
    std::function<void()> run;
  };
  Window& WindowAt(WindowHandle window);
  // The input focus moves to `window` (0: to no window of ours); the one that had it is told.
  void MoveActivation(WindowHandle window);
  ScaleMap ScaleOf(WindowHandle window) const;
  // A pointer event at a place given in the window's screen pixels, taken down to the layout's.
  BackendEvent PointerEvent(BackendEvent::Type type, WindowHandle window, int x, int y, TShiftState shift);
  void PostMouse(BackendEvent::Type type, WindowHandle window, int x, int y, TMouseButton button,
                 TShiftState shift);
  void Touch() { lastActivity_ = now_; }

  TSize screen_;
  Palette colors_ = Palette::Classic();
  ScaleMap scale_;
  TimePoint now_{0};
  TimePoint lastActivity_{0};
  Duration stallLimit_ = std::chrono::seconds(60);
  std::map<WindowKind, FrameExtents> frames_;
  std::map<WindowHandle, Window> windows_;
  WindowHandle nextHandle_ = 1;
  WindowHandle active_ = 0;
  std::deque<BackendEvent> events_;
  std::vector<Action> actions_;
  std::uint64_t nextOrder_ = 0;
  std::vector<std::optional<TimePoint>> idleWaits_;
};

}  // namespace tk
