#include "toolkit/backends/x11/X11Backend.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <vector>

#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/EventQueue.h"
#include "toolkit/backends/x11/EventTranslator.h"
#include "toolkit/backends/x11/EventWait.h"
#include "toolkit/backends/x11/Keyboard.h"
#include "toolkit/backends/x11/Presenter.h"
#include "toolkit/backends/x11/PrimaryMonitor.h"
#include "toolkit/backends/x11/Reply.h"
#include "toolkit/backends/x11/ScaleSettings.h"
#include "toolkit/backends/x11/ScreenVisual.h"
#include "toolkit/backends/x11/StandardDescriptors.h"
#include "toolkit/backends/x11/WindowManager.h"
#include "toolkit/backends/x11/WindowPlace.h"
#include "toolkit/backends/x11/WindowState.h"
#include "toolkit/core/Exception.h"

namespace tk {
namespace {

using x11::WindowState;

constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;

TimePoint MonotonicNow() {
  return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now().time_since_epoch());
}

// The backend's face to the toolkit: windows made, placed and presented; events waited for. What the
// window manager is told and how the server's events are read are the two parts it holds.
class X11Backend final : public Backend {
 public:
  X11Backend()
      : connection_(),
        monitor_(connection_),
        keyboard_(connection_.Get()),
        visual_(x11::ChooseVisual(connection_)),
        wait_(connection_.Descriptor()),
        scale_(x11::ChooseScale(connection_)),
        windowManager_(connection_, windows_, events_,
                       [this](std::chrono::milliseconds wait, const std::function<bool()>& done) {
                         PumpUntil(Now() + wait, done);
                       }),
        translator_(connection_, keyboard_, scale_, windows_, events_, windowManager_, monitor_) {}

  ~X11Backend() override {
    xcb_connection_t* c = connection_.Get();
    // Owned windows were made after their owners: take them down first.
    for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it) {
      windows_.at(*it).presenter.reset();
      xcb_destroy_window(c, *it);
    }
    if (visual_.colormap) xcb_free_colormap(c, visual_.colormap);
    xcb_flush(c);
  }

  TSize ScreenSize() override { return scale_.Down(ScreenPixels()); }

  WindowHandle NewWindow(const WindowDesc& desc) override {
    const TSize size{desc.clientWidth, desc.clientHeight};
    const TSize onScreen = x11::WindowPixels(size, scale_);
    xcb_connection_t* c = connection_.Get();
    const xcb_window_t id = xcb_generate_id(c);
    // Where a window manager makes the window larger than its client size, the server fills the rest
    // with the form's colour.
    std::uint32_t values[4] = {visual_.format.Encode(desc.color), 0, kWindowEvents, visual_.colormap};
    std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK;
    if (visual_.colormap) mask |= XCB_CW_COLORMAP;
    xcb_create_window(c, visual_.depth, id, connection_.Root(), 0, 0,
                      static_cast<std::uint16_t>(onScreen.width), static_cast<std::uint16_t>(onScreen.height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_.id, mask, values);
    WindowState& w = windows_.try_emplace(id, connection_, id).first->second;
    creationOrder_.push_back(id);
    w.kind = desc.kind;
    w.size = onScreen;
    w.clientSize = size;
    w.owner = windows_.contains(desc.owner) ? desc.owner : 0;
    windowManager_.Manage(id, w, desc, w.owner, scale_.Factor());
    connection_.Flush();
    return id;
  }

  void DestroyWindow(WindowHandle window) override {
    WindowState& w = Find(window);
    w.presenter.reset();
    windowManager_.Forget(w);
    xcb_destroy_window(connection_.Get(), window);
    windows_.erase(window);
    std::erase(creationOrder_, window);
    events_.Drop(window);
    if (windowManager_.Focused() == window) windowManager_.NoteFocus(0);
    connection_.Flush();
  }

  void ShowWindow(WindowHandle window) override {
    WindowState& w = Find(window);
    PresenterOf(window, w);  // its shared memory asked for now, answered by the time of the first frame
    windowManager_.PrepareMap(w);
    xcb_map_window(connection_.Get(), window);
    w.shown = true;
    connection_.Flush();
  }

  void HideWindow(WindowHandle window) override {
    WindowState& w = Find(window);
    windowManager_.Withdraw(window);
    w.shown = false;
    w.mapped = false;
    w.activateOnMap = false;
    connection_.Flush();
  }

  void ActivateWindow(WindowHandle window) override {
    WindowState& w = Find(window);
    if (!w.mapped) {
      // Activation needs a viewable window; it is carried out once the window is mapped. A window the
      // user minimized is brought back for it.
      w.activateOnMap = w.shown;
      if (!w.shown) return;
      translator_.TranslateReceived();  // a change of WM_STATE the server has told is taken in
      if (windowManager_.IsIconic(window)) windowManager_.Restore(window);
      return;
    }
    windowManager_.Activate(window);
  }

  // X11 has no disabled windows; input to them is dropped on the way in, as a disabled native window
  // would, and the window manager is told what a disabled window does not do.
  void SetWindowEnabled(WindowHandle window, bool enabled) override {
    WindowState& w = Find(window);
    if (w.enabled == enabled) return;
    w.enabled = enabled;
    windowManager_.SetEnabled(window, enabled);
  }

  void SetWindowTitle(WindowHandle window, const std::string& title) override {
    Find(window).hints.SetTitle(title);
    connection_.Flush();
  }

  void MoveWindow(WindowHandle window, TPoint outerTopLeft) override {
    MoveOuter(window, scale_.Up(outerTopLeft));
  }

  TPoint WindowPosition(WindowHandle window) override {
    return scale_.Down(x11::OuterOnScreen(connection_, window, Find(window)));
  }
  int WindowScale(WindowHandle) override { return scale_.Factor(); }

  FrameExtents WindowFrame(WindowHandle window) override {
    Find(window);
    windowManager_.LearnFrame(window);
    return scale_.Down(Find(window).frame);
  }

  // In screen pixels: the frame is as wide as the window manager draws it, whatever the factor. On the
  // primary monitor, not across all of them.
  void CentreWindow(WindowHandle window, TSize clientSize) override {
    WindowFrame(window);  // waits for the frame, as the first centring needs it
    // The frame's changes told so far are in this centring: their news would only centre it again.
    events_.Drop(window, BackendEvent::Type::FrameChanged);
    const TRect monitor = monitor_.Get(ScreenPixels());
    const TPoint inMonitor =
        CentredOuterPosition({monitor.Width(), monitor.Height()}, scale_.Up(clientSize), Find(window).frame);
    MoveOuter(window, {monitor.left + inMonitor.x, monitor.top + inMonitor.y});
  }

  Framebuffer NewFramebuffer(WindowHandle window, TSize size) override {
    WindowState& w = Find(window);
    if (size == w.clientSize)
      if (std::uint32_t* memory = PresenterOf(window, w).LendPixels())
        return Framebuffer::Over(memory, size.width, size.height);
    return Framebuffer(size.width, size.height);
  }

  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override {
    PresenterOf(window, Find(window)).Present(pixels, dirty);
  }

  std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) override {
    for (;;) {
      translator_.TranslateReceived();
      if (auto event = events_.Take()) return event;
      const TimePoint now = Now();
      if (WaitSource* due = wait_.DueSource(now)) return SourceReady(*due);
      if (deadline && *deadline <= now) return std::nullopt;
      connection_.Flush();
      connection_.Check();
      const x11::EventWait::Result woke = wait_.Wait(now, deadline);
      if (woke.interrupted) events_.Push(BackendEvent::Type::Quit, 0);
      if (woke.source) return SourceReady(*woke.source);
    }
  }

  TimePoint Now() override { return MonotonicNow(); }

  bool AddWaitSource(WaitSource& source) override {
    wait_.Add(source);
    return true;
  }
  void RemoveWaitSource(WaitSource& source) override { wait_.Remove(source); }

 private:
  TSize ScreenPixels() {
    translator_.TranslateReceived();  // a resize the server has told is taken in
    return translator_.ScreenPixels();
  }

  // Moves the frame's top-left to a point in screen pixels.
  void MoveOuter(WindowHandle window, TPoint outerTopLeft) {
    WindowState& w = Find(window);
    w.lastOuter = outerTopLeft;
    if (w.frameDerived && w.mapped) w.placeToCheck = outerTopLeft;
    // With north-west gravity the window manager puts the frame's top-left at the point asked for.
    const std::int32_t place[2] = {outerTopLeft.x, outerTopLeft.y};
    xcb_configure_window(connection_.Get(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    if (!w.mapped) w.hints.SetSize(w.size.width, w.size.height, outerTopLeft);
    connection_.Flush();
  }

  // Made on first need: a window that is never shown (a box kept for later) costs no shared memory.
  x11::Presenter& PresenterOf(WindowHandle window, WindowState& w) {
    if (!w.presenter)
      w.presenter =
          std::make_unique<x11::Presenter>(connection_, window, visual_.format, w.clientSize, scale_);
    return *w.presenter;
  }

  WindowState& Find(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) throw EBackendFailure("X11: no window " + std::to_string(handle));
    return it->second;
  }

  static BackendEvent SourceReady(WaitSource& source) {
    BackendEvent event;
    event.type = BackendEvent::Type::SourceReady;
    event.source = &source;
    return event;
  }

  // Translates events as they come until `done` holds or `until` passes; what they mean stays queued.
  void PumpUntil(TimePoint until, const std::function<bool()>& done) {
    connection_.Flush();
    while (!done()) {
      if (x11::QuitSignalled()) return;  // the program is ending: no wait for the window manager
      translator_.TranslateReceived();
      if (done()) return;
      const TimePoint now = Now();
      if (now >= until) return;
      const auto span = until - now;
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
      const timespec timeout{static_cast<time_t>(seconds.count()),
                             static_cast<long>((span - seconds).count())};
      connection_.Flush();  // what the events asked for (a changed frame's read) goes out before the wait
      pollfd fds[2] = {{connection_.Descriptor(), POLLIN, 0}, {x11::QuitSignalDescriptor(), POLLIN, 0}};
      ppoll(fds, fds[1].fd >= 0 ? 2 : 1, &timeout, nullptr);
    }
  }

  x11::Connection connection_;
  x11::PrimaryMonitor monitor_;  // asked with the connection's first answers
  x11::Keyboard keyboard_;
  x11::ScreenVisual visual_;
  x11::EventWait wait_;
  ScaleMap scale_;
  x11::Windows windows_;
  std::vector<xcb_window_t> creationOrder_;
  x11::EventQueue events_;
  x11::WindowManager windowManager_;
  x11::EventTranslator translator_;
};

}  // namespace

std::unique_ptr<Backend> CreateX11Backend() {
  // Before the connection is made, so that it cannot become descriptor 2.
  x11::OpenClosedStandardDescriptors();
  return std::make_unique<X11Backend>();
}

}  // namespace tk
