/*
 * Simulates a window system in memory, with scripted input and a clock that moves only when the
 * program waits. Windows are records holding a screen-pixel framebuffer, and Present enlarges the
 * form's pixels into it for later capture. Scripted calls put events in a queue, directly or from
 * actions scheduled for a given time, and WaitEvent drains that queue, runs due actions and
 * otherwise jumps the clock forward. Positions, frames and pointer input are kept or given in
 * screen pixels and scaled down on their way to the toolkit.
 */
#include "toolkit/backends/headless/HeadlessBackend.h"

#include <algorithm>

#include "toolkit/backends/Enlarge.h"
#include "toolkit/core/Exception.h"
#include "toolkit/graphics/PngWriter.h"

namespace tk {

HeadlessBackend::HeadlessBackend(TSize screen, int scale) : screen_(screen), scale_(scale) {
  // In screen pixels, whatever the scale: at factor 2 WindowFrame reports this as {2, 11, 2, 2},
  // since extents round up.
  const FrameExtents frame{3, 22, 3, 3};
  for (WindowKind kind : {WindowKind::Main, WindowKind::Dialog, WindowKind::ModalBox})
    frames_[kind] = frame;
}

// Affects windows made afterwards, because NewWindow copies the extents; ChangeFrame alters an
// existing window.
void HeadlessBackend::SetFrameExtents(WindowKind kind, FrameExtents frame) {
  frames_[kind] = frame;
}

HeadlessBackend::Window& HeadlessBackend::WindowAt(WindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) throw EBackendFailure("headless: no window " + std::to_string(window));
  return it->second;
}

// An unknown handle gets the backend's default scale instead of an exception, so building an event
// for a destroyed window does not throw here.
ScaleMap HeadlessBackend::ScaleOf(WindowHandle window) const {
  const Window* w = Find(window);
  return w ? w->scale : scale_;
}

WindowHandle HeadlessBackend::NewWindow(const WindowDesc& desc) {
  const WindowHandle handle = nextHandle_++;
  Window& w = windows_[handle];
  w.desc = desc;
  w.scale = scale_;
  w.frame = frames_[desc.kind];
  const TSize size = w.scale.Up(TSize{desc.clientWidth, desc.clientHeight});
  w.pixels = Framebuffer(size.width, size.height);
  return handle;
}

void HeadlessBackend::DestroyWindow(WindowHandle window) {
  // Called for its exception: an unknown handle must raise before anything is changed.
  Get(window);
  windows_.erase(window);
  // Cleared directly and not through MoveActivation, which would queue a Deactivated event for a
  // window that no longer exists.
  if (active_ == window) active_ = 0;
  // Events still waiting would otherwise reach the program with a dead handle.
  std::erase_if(events_, [window](const BackendEvent& e) { return e.window == window; });
}

void HeadlessBackend::ShowWindow(WindowHandle window) {
  WindowAt(window).visible = true;
}

void HeadlessBackend::HideWindow(WindowHandle window) {
  WindowAt(window).visible = false;
  if (active_ == window) MoveActivation(0);
}

void HeadlessBackend::ActivateWindow(WindowHandle window) {
  // Validates the handle before the activation moves. The program's own request queues Deactivated
  // for the previous window but no Activated; UserActivate posts that one.
  WindowAt(window);
  MoveActivation(window);
}

void HeadlessBackend::SetWindowEnabled(WindowHandle window, bool enabled) {
  WindowAt(window).enabled = enabled;
}

void HeadlessBackend::SetWindowTitle(WindowHandle window, const std::string& title) {
  WindowAt(window).desc.title = title;
}

void HeadlessBackend::MoveWindow(WindowHandle window, TPoint outerTopLeft) {
  Window& w = WindowAt(window);
  w.position = w.scale.Up(outerTopLeft);
}

TPoint HeadlessBackend::WindowPosition(WindowHandle window) {
  const Window& w = WindowAt(window);
  return w.scale.Down(w.position);
}

FrameExtents HeadlessBackend::WindowFrame(WindowHandle window) {
  const Window& w = WindowAt(window);
  return w.scale.Down(w.frame);
}

void HeadlessBackend::CentreWindow(WindowHandle window, TSize clientSize) {
  Window& w = WindowAt(window);
  // Worked out in screen pixels. On an 800 x 600 screen, a 200 x 100 client at factor 2 with the
  // frame {3, 22, 3, 3} is 406 x 225 outside and lands at (197, 187).
  w.position = CentredOuterPosition(screen_, w.scale.Up(clientSize), w.frame);
}

void HeadlessBackend::Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) {
  Window& w = WindowAt(window);
  const TSize size = w.scale.Up(TSize{pixels.Width(), pixels.Height()});
  // A change of size starts a new buffer, and the earlier pixels are not carried over; just the
  // dirty rectangles are then filled in.
  if (w.pixels.Width() != size.width || w.pixels.Height() != size.height)
    w.pixels = Framebuffer(size.width, size.height);
  for (const TRect& rect : dirty)
    Enlarge(pixels, rect, w.scale.Factor(), w.pixels);
  ++w.presents;
}

// Each pass tries, in order, a queued event, a due action and an expired deadline, so input that
// is ready wins over a timer due at the same moment. If none applies, the clock jumps and the loop
// looks again.
std::optional<BackendEvent> HeadlessBackend::WaitEvent(std::optional<TimePoint> deadline) {
  for (;;) {
    if (!events_.empty()) {
      BackendEvent event = events_.front();
      events_.pop_front();
      return event;
    }
    // The earliest action comes first; actions set for the same time run in the order they were
    // added.
    auto next = std::min_element(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) {
      return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    if (next != actions_.end() && next->time <= now_) {
      // Moved out and erased before it runs, because the action may schedule others and change
      // `actions_` under the iterator.
      std::function<void()> run = std::move(next->run);
      actions_.erase(next);
      Touch();
      run();
      // The action may have started a timer: the caller's deadline is stale, so hand back control.
      if (events_.empty()) return std::nullopt;
      continue;
    }
    if (deadline && *deadline <= now_) return std::nullopt;
    const bool scripted = next != actions_.end();
    // With no action and no deadline nothing could ever end the wait, so it raises instead of
    // hanging.
    if (!scripted && !deadline)
      throw EBackendFailure("headless: waiting for ever with nothing scripted (is a box left unanswered?)");
    // A program whose timers keep rearming would loop for ever. The limit is measured from the
    // last activity to the deadline, and a wait of exactly the limit still passes.
    if (!scripted && *deadline - lastActivity_ > stallLimit_)
      throw EBackendFailure("headless: nothing but timers for the stall limit (is a box left unanswered?)");
    // Records just the waits that would really sleep; an entry without a value had no deadline.
    idleWaits_.push_back(deadline);
    // The nearer of the two ends the sleep. With an action at 50 and a deadline at 30, the clock
    // goes to 30 and the next pass returns nothing; the action stays for a later call.
    TimePoint wake = scripted ? next->time : *deadline;
    if (deadline && *deadline < wake) wake = *deadline;
    now_ = std::max(now_, wake);
  }
}

namespace {

BackendEvent Event(BackendEvent::Type type, WindowHandle window) {
  BackendEvent event;
  event.type = type;
  event.window = window;
  return event;
}

BackendEvent KeyEvent(BackendEvent::Type type, WindowHandle window, std::uint16_t key, TShiftState shift) {
  BackendEvent event = Event(type, window);
  event.key = key;
  event.shift = shift;
  return event;
}

}  // namespace

void HeadlessBackend::Post(BackendEvent event) {
  events_.push_back(event);
  Touch();
}

// Takes screen pixels and floors them to client coordinates: at factor 2, (-1, 5) becomes (-1, 2),
// so a point left of the window stays outside it.
BackendEvent HeadlessBackend::PointerEvent(BackendEvent::Type type, WindowHandle window, int x, int y,
                                           TShiftState shift) {
  BackendEvent event = Event(type, window);
  const TPoint p = ScaleOf(window).Down(TPoint{x, y});
  event.x = p.x;
  event.y = p.y;
  event.shift = shift;
  return event;
}

void HeadlessBackend::PostMouse(BackendEvent::Type type, WindowHandle window, int x, int y,
                                TMouseButton button, TShiftState shift) {
  BackendEvent event = PointerEvent(type, window, x, y, shift);
  event.button = button;
  Post(event);
}

void HeadlessBackend::MouseDown(WindowHandle window, int x, int y, TMouseButton button, TShiftState shift) {
  PostMouse(BackendEvent::Type::MouseDown, window, x, y, button, shift);
}

void HeadlessBackend::MouseUp(WindowHandle window, int x, int y, TMouseButton button, TShiftState shift) {
  PostMouse(BackendEvent::Type::MouseUp, window, x, y, button, shift);
}

void HeadlessBackend::MouseMove(WindowHandle window, int x, int y, TShiftState shift) {
  // The button is a filler here, since PostMouse requires one.
  PostMouse(BackendEvent::Type::MouseMove, window, x, y, TMouseButton::mbLeft, shift);
}

void HeadlessBackend::MouseWheel(WindowHandle window, int x, int y, int notches, TShiftState shift) {
  BackendEvent event = PointerEvent(BackendEvent::Type::MouseWheel, window, x, y, shift);
  event.wheel = notches;
  Post(event);
}

// Both events are queued before the program handles either.
void HeadlessBackend::Click(WindowHandle window, int x, int y) {
  MouseDown(window, x, y);
  MouseUp(window, x, y);
}

void HeadlessBackend::KeyDown(WindowHandle window, std::uint16_t key, TShiftState shift) {
  Post(KeyEvent(BackendEvent::Type::KeyDown, window, key, shift));
}

void HeadlessBackend::KeyUp(WindowHandle window, std::uint16_t key, TShiftState shift) {
  Post(KeyEvent(BackendEvent::Type::KeyUp, window, key, shift));
}

void HeadlessBackend::PressKey(WindowHandle window, std::uint16_t key, TShiftState shift) {
  KeyDown(window, key, shift);
  KeyUp(window, key, shift);
}

void HeadlessBackend::CloseRequest(WindowHandle window) {
  Post(Event(BackendEvent::Type::CloseRequest, window));
}

void HeadlessBackend::Quit() {
  Post(Event(BackendEvent::Type::Quit, 0));
}

void HeadlessBackend::Expose(WindowHandle window, TRect area) {
  BackendEvent event = Event(BackendEvent::Type::Expose, window);
  // Rounds outward so that partly touched pixels are repainted: at factor 2, {3, 3, 5, 5} becomes
  // {1, 1, 3, 3}.
  event.area = ScaleOf(window).DownOutward(area);
  Post(event);
}

void HeadlessBackend::UserMove(WindowHandle window, TPoint outerTopLeft) {
  Window& w = WindowAt(window);
  // Already in screen pixels, so stored unscaled, unlike in MoveWindow, which also posts no Moved
  // event.
  w.position = outerTopLeft;
  const TPoint p = w.scale.Down(outerTopLeft);
  BackendEvent event = Event(BackendEvent::Type::Moved, window);
  event.x = p.x;
  event.y = p.y;
  Post(event);
}

// The previous window's Deactivated is queued ahead of this Activated. Activating the window that
// is already active posts Activated alone.
void HeadlessBackend::UserActivate(WindowHandle window) {
  MoveActivation(window);
  Post(Event(BackendEvent::Type::Activated, window));
}

void HeadlessBackend::ActivateOtherProgram() {
  MoveActivation(0);
}

// Zero means that no window of the program is active. Doing nothing when the target is unchanged
// avoids a false Deactivated.
void HeadlessBackend::MoveActivation(WindowHandle window) {
  if (window == active_) return;
  const WindowHandle previous = active_;
  active_ = window;
  // Not input: a program that only moves the activation about still stalls.
  if (previous) events_.push_back(Event(BackendEvent::Type::Deactivated, previous));
}

// The event carries no extents; a listener reads them back through WindowFrame.
void HeadlessBackend::ChangeFrame(WindowHandle window, FrameExtents frame) {
  WindowAt(window).frame = frame;
  Post(Event(BackendEvent::Type::FrameChanged, window));
}

// The time is absolute on the simulated clock. One already past runs in the next WaitEvent that
// finds the event queue empty.
void HeadlessBackend::At(TimePoint time, std::function<void()> action) {
  actions_.push_back({time, nextOrder_++, std::move(action)});
}

void HeadlessBackend::After(Duration delay, std::function<void()> action) {
  At(now_ + delay, std::move(action));
}

const HeadlessBackend::Window* HeadlessBackend::Find(WindowHandle window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessBackend::Window& HeadlessBackend::Get(WindowHandle window) const {
  if (const Window* w = Find(window)) return *w;
  throw EBackendFailure("headless: no window " + std::to_string(window));
}

std::vector<WindowHandle> HeadlessBackend::Windows() const {
  std::vector<WindowHandle> handles;
  for (const auto& [handle, w] : windows_)
    handles.push_back(handle);
  return handles;
}

// Writes the enlarged screen pixels as the last Present left them, whether or not the window is
// visible; an unknown handle raises.
void HeadlessBackend::SaveCapture(WindowHandle window, const std::filesystem::path& path) const {
  WritePng(path, Get(window).pixels);
}

}  // namespace tk
