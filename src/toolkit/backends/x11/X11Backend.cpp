#include "toolkit/backends/x11/X11Backend.h"

#include <poll.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "toolkit/backends/ScaleChoice.h"
#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/EventWait.h"
#include "toolkit/backends/x11/Keyboard.h"
#include "toolkit/backends/x11/Presenter.h"
#include "toolkit/backends/x11/ScreenVisual.h"
#include "toolkit/backends/x11/StandardDescriptors.h"
#include "toolkit/backends/x11/WindowHints.h"
#include "toolkit/core/Exception.h"

namespace tk {
namespace {

using x11::Atom;

// Frees what XCB hands out with malloc.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

constexpr std::uint32_t kWindowEvents =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_PROPERTY_CHANGE;

// How long a window waits for the window manager to tell its frame before its first showing.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(100);
constexpr auto kServerTimeWait = std::chrono::milliseconds(500);

// The X protocol's error codes and requests that the backend tolerates.
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadMatch = 8;
constexpr std::uint8_t kBadDrawable = 9;
constexpr std::uint8_t kSetInputFocus = 42;

TShiftState ShiftState(std::uint16_t state) {
  TShiftState shift = 0;
  if (state & XCB_MOD_MASK_SHIFT) shift |= ssShift;
  if (state & XCB_MOD_MASK_1) shift |= ssAlt;
  if (state & XCB_MOD_MASK_CONTROL) shift |= ssCtrl;
  return shift;
}

std::optional<TMouseButton> MouseButton(xcb_button_t button) {
  switch (button) {
    case 1:
      return TMouseButton::mbLeft;
    case 2:
      return TMouseButton::mbMiddle;
    case 3:
      return TMouseButton::mbRight;
    default:
      return std::nullopt;  // wheels and side buttons
  }
}

TimePoint MonotonicNow() {
  return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now().time_since_epoch());
}

class X11Backend final : public Backend {
 public:
  X11Backend()
      : connection_(),
        keyboard_(connection_.Get()),
        visual_(x11::ChooseVisual(connection_)),
        wait_(connection_.Descriptor()) {
    xcb_connection_t* c = connection_.Get();
    scale_ = ScaleMap(ChooseScale());
    if (connection_.HasShm())
      shmCompletion_ = xcb_get_extension_data(c, &xcb_shm_id)->first_event + XCB_SHM_COMPLETION;
    // An unmapped window that groups ours and whose property changes tell the server's time.
    leader_ = xcb_generate_id(c);
    const std::uint32_t leaderEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, leader_, connection_.Root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &leaderEvents);
    connection_.Flush();
  }

  ~X11Backend() override {
    xcb_connection_t* c = connection_.Get();
    // Owned windows were made after their owners: take them down first.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      it->second.presenter.reset();
      xcb_destroy_window(c, it->first);
    }
    xcb_destroy_window(c, leader_);
    if (visual_.colormap) xcb_free_colormap(c, visual_.colormap);
    xcb_flush(c);
  }

  TSize ScreenSize() override { return scale_.Down(ScreenPixels()); }

  WindowHandle NewWindow(const WindowDesc& desc) override {
    xcb_connection_t* c = connection_.Get();
    const xcb_window_t id = xcb_generate_id(c);
    // Where a window manager makes the window larger than its client size, the server fills the rest
    // with the form's colour.
    std::uint32_t values[4] = {visual_.format.Encode(desc.color), 0, kWindowEvents, visual_.colormap};
    std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK;
    if (visual_.colormap) mask |= XCB_CW_COLORMAP;
    const TSize size{desc.clientWidth, desc.clientHeight};
    const TSize onScreen = scale_.Up(size);
    xcb_create_window(c, visual_.depth, id, connection_.Root(), 0, 0,
                      static_cast<std::uint16_t>(onScreen.width), static_cast<std::uint16_t>(onScreen.height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_.id, mask, values);
    Window& w = windows_.try_emplace(id, connection_, id).first->second;
    w.kind = desc.kind;
    w.size = onScreen;
    const xcb_window_t owner = windows_.contains(desc.owner) ? desc.owner : 0;
    w.hints.SetFixed(desc, owner, leader_, scale_.Factor());
    w.hints.SetSize(onScreen.width, onScreen.height, std::nullopt);
    w.hints.SetTitle(desc.title);
    w.presenter = std::make_unique<x11::Presenter>(connection_, id, visual_.format, size, scale_);
    ReadWindowManager();
    if (wm_.frameRequests) {
      // Asked before the first showing, so that the window is centred on its frame the first time.
      SendToRoot(id, Atom::_NET_REQUEST_FRAME_EXTENTS, {});
      w.frameAsked = true;
    }
    connection_.Flush();
    return id;
  }

  void DestroyWindow(WindowHandle window) override {
    Window& w = Find(window);
    w.presenter.reset();
    xcb_destroy_window(connection_.Get(), window);
    windows_.erase(window);
    std::erase_if(pending_, [window](const BackendEvent& e) { return e.window == window; });
    if (focused_ == window) focused_ = 0;
    connection_.Flush();
  }

  void ShowWindow(WindowHandle window) override {
    Window& w = Find(window);
    // Set again before every map: a window manager drops a window's states when it is withdrawn.
    w.hints.SetStates(w.kind);
    if (userTime_) w.hints.SetUserTime(userTime_);
    w.hints.SetSize(w.size.width, w.size.height, w.lastOuter);
    xcb_map_window(connection_.Get(), window);
    w.shown = true;
    connection_.Flush();
  }

  void HideWindow(WindowHandle window) override {
    Window& w = Find(window);
    xcb_connection_t* c = connection_.Get();
    xcb_unmap_window(c, window);
    // The synthetic unmap that withdraws a window, whatever state the window manager keeps it in.
    xcb_unmap_notify_event_t withdraw{};
    withdraw.response_type = XCB_UNMAP_NOTIFY;
    withdraw.event = connection_.Root();
    withdraw.window = window;
    xcb_send_event(c, 0, connection_.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&withdraw));
    w.shown = false;
    w.mapped = false;
    w.activateOnMap = false;
    connection_.Flush();
  }

  void ActivateWindow(WindowHandle window) override {
    Window& w = Find(window);
    if (!w.mapped) {
      // Activation needs a viewable window; it follows once the window is mapped.
      w.activateOnMap = w.shown;
      return;
    }
    Activate(window);
  }

  // X11 has no disabled windows; input to them is dropped here, as a disabled native window would.
  void SetWindowEnabled(WindowHandle window, bool enabled) override { Find(window).enabled = enabled; }

  void SetWindowTitle(WindowHandle window, const std::string& title) override {
    Find(window).hints.SetTitle(title);
    connection_.Flush();
  }

  void MoveWindow(WindowHandle window, TPoint outerTopLeft) override {
    MoveOuter(window, scale_.Up(outerTopLeft));
  }

  TPoint WindowPosition(WindowHandle window) override { return scale_.Down(OuterOnScreen(window)); }
  int WindowScale(WindowHandle) override { return scale_.Factor(); }

  FrameExtents WindowFrame(WindowHandle window) override {
    Window& w = Find(window);
    if (!w.frameKnown) {
      ReadFrame(window, w);
      if (!w.frameKnown && w.frameAsked && !w.mapped) {
        // The window manager answers the request with a property change; taken in on the way.
        const TimePoint until = Now() + kFrameExtentsWait;
        PumpUntil(until, [&] { return !windows_.contains(window) || windows_.at(window).frameKnown; });
      }
    }
    return scale_.Down(Find(window).frame);
  }

  // In screen pixels: the frame is as wide as the window manager draws it, whatever the factor.
  void CentreWindow(WindowHandle window, TSize clientSize) override {
    WindowFrame(window);  // waits for the frame, as the first centring needs it
    MoveOuter(window, CentredOuterPosition(ScreenPixels(), scale_.Up(clientSize), Find(window).frame));
  }

  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override {
    Find(window).presenter->Present(pixels, dirty);
  }

  std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) override {
    for (;;) {
      if (auto event = TakePending()) return event;
      const TimePoint now = Now();
      if (WaitSource* due = wait_.DueSource(now)) return SourceReady(*due);
      if (deadline && *deadline <= now) return std::nullopt;
      connection_.Flush();
      connection_.Check();
      const x11::EventWait::Result woke = wait_.Wait(now, deadline);
      if (woke.interrupted) Push(BackendEvent::Type::Quit, 0);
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
  // Sizes and places in screen pixels.
  struct Window {
    Window(const x11::Connection& connection, xcb_window_t id) : hints(connection, id) {}
    x11::WindowHints hints;
    std::unique_ptr<x11::Presenter> presenter;
    WindowKind kind = WindowKind::Main;
    TSize size;
    bool enabled = true;
    bool shown = false;   // asked to be mapped
    bool mapped = false;  // the server says it is
    bool activateOnMap = false;
    bool frameKnown = false;
    bool frameAsked = false;
    FrameExtents frame;
    std::optional<TPoint> lastOuter;  // so that the window's own moves are not reported as the user's
  };

  // What the running window manager offers; re-read as windows are made, since one may start later.
  struct WindowManagerInfo {
    bool present = false;
    bool activeWindow = false;
    bool frameRequests = false;
  };

  // Asked each time: a resolution change resizes the root window, and no copy goes stale.
  TSize ScreenPixels() {
    xcb_connection_t* c = connection_.Get();
    const auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, connection_.Root()), nullptr));
    if (!geometry) {
      connection_.Check();
      throw EBackendFailure("X server: cannot read the screen size");
    }
    return {geometry->width, geometry->height};
  }

  // Moves the frame's top-left to a point in screen pixels.
  void MoveOuter(WindowHandle window, TPoint outerTopLeft) {
    Window& w = Find(window);
    w.lastOuter = outerTopLeft;
    // With north-west gravity the window manager puts the frame's top-left at the point asked for.
    const std::int32_t place[2] = {outerTopLeft.x, outerTopLeft.y};
    xcb_configure_window(connection_.Get(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    if (!w.mapped) w.hints.SetSize(w.size.width, w.size.height, outerTopLeft);
    connection_.Flush();
  }

  // The frame's top-left in screen pixels.
  TPoint OuterOnScreen(WindowHandle window) {
    Window& w = Find(window);
    const auto client = w.mapped ? ClientOnRoot(window) : std::nullopt;
    if (!client) return w.lastOuter.value_or(TPoint{});
    return {client->x - w.frame.left, client->y - w.frame.top};
  }

  Window& Find(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) throw EBackendFailure("X11: no window " + std::to_string(handle));
    return it->second;
  }

  Window* FindInput(xcb_window_t id) {
    const auto it = windows_.find(id);
    return it != windows_.end() && it->second.enabled ? &it->second : nullptr;
  }

  BackendEvent& Push(BackendEvent::Type type, WindowHandle window) {
    BackendEvent& event = pending_.emplace_back();
    event.type = type;
    event.window = window;
    return event;
  }

  static BackendEvent SourceReady(WaitSource& source) {
    BackendEvent event;
    event.type = BackendEvent::Type::SourceReady;
    event.source = &source;
    return event;
  }

  // Everything the server has sent so far, translated; the first translated event.
  std::optional<BackendEvent> TakePending() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_.Get())) {
      Translate(*raw);
      std::free(raw);
    }
    connection_.Check();
    if (pending_.empty()) return std::nullopt;
    const BackendEvent event = pending_.front();
    pending_.pop_front();
    return event;
  }

  // Translates events as they come until `done` holds or `until` passes; what they mean stays queued.
  template <typename Done>
  void PumpUntil(TimePoint until, Done done) {
    connection_.Flush();
    while (!done()) {
      while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_.Get())) {
        Translate(*raw);
        std::free(raw);
      }
      connection_.Check();
      if (done()) return;
      const TimePoint now = Now();
      if (now >= until) return;
      const auto span = until - now;
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
      const timespec timeout{static_cast<time_t>(seconds.count()),
                             static_cast<long>((span - seconds).count())};
      pollfd input{connection_.Descriptor(), POLLIN, 0};
      ppoll(&input, 1, &timeout, nullptr);
    }
  }

  void ReadWindowManager() {
    xcb_connection_t* c = connection_.Get();
    const x11::Atoms& atom = connection_.Atom();
    wm_ = {};
    const auto check = Own(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, connection_.Root(),
                                                atom[Atom::_NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW, 0, 1),
                               nullptr));
    if (!check || xcb_get_property_value_length(check.get()) != 4) return;
    // The check window names itself when the window manager that made it still runs.
    const xcb_window_t child = *static_cast<xcb_window_t*>(xcb_get_property_value(check.get()));
    const auto echo = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, child, atom[Atom::_NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!echo || xcb_get_property_value_length(echo.get()) != 4 ||
        *static_cast<xcb_window_t*>(xcb_get_property_value(echo.get())) != child)
      return;
    wm_.present = true;
    const auto supported = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_.Root(), atom[Atom::_NET_SUPPORTED], XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    if (!supported) return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (atoms[i] == atom[Atom::_NET_ACTIVE_WINDOW]) wm_.activeWindow = true;
      if (atoms[i] == atom[Atom::_NET_REQUEST_FRAME_EXTENTS]) wm_.frameRequests = true;
    }
  }

  // A client message to the window manager about `window`.
  void SendToRoot(xcb_window_t window, Atom type, std::initializer_list<std::uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection_.Atom()[type];
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection_.Get(), 0, connection_.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }

  void Activate(xcb_window_t window) {
    ReadWindowManager();
    // Window managers refuse to hand the focus over on a request without a real time.
    const xcb_timestamp_t time = userTime_ ? userTime_ : ServerTime();
    if (wm_.present && wm_.activeWindow) {
      constexpr std::uint32_t kSourceApplication = 1;
      SendToRoot(window, Atom::_NET_ACTIVE_WINDOW, {kSourceApplication, time, focused_});
    } else {
      // Without a window manager nobody else gives the keyboard to the window.
      xcb_connection_t* c = connection_.Get();
      const std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
      xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, time);
    }
    connection_.Flush();
  }

  // The server's current time: a property change on our own window comes back stamped with it.
  xcb_timestamp_t ServerTime() {
    serverTime_ = 0;
    xcb_change_property(connection_.Get(), XCB_PROP_MODE_APPEND, leader_,
                        connection_.Atom()[Atom::MORVELLO_TIMESTAMP], XCB_ATOM_INTEGER, 32, 0, nullptr);
    PumpUntil(Now() + kServerTimeWait, [&] { return serverTime_ != 0; });
    return serverTime_;
  }

  // Where the client area's top-left is on the screen; nothing once the window or the server is gone.
  std::optional<TPoint> ClientOnRoot(xcb_window_t window) {
    xcb_connection_t* c = connection_.Get();
    const auto reply = Own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, connection_.Root(), 0, 0), nullptr));
    if (!reply) return std::nullopt;
    return TPoint{reply->dst_x, reply->dst_y};
  }

  void ReadFrame(xcb_window_t window, Window& w) {
    xcb_connection_t* c = connection_.Get();
    const auto reply = Own(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, window, connection_.Atom()[Atom::_NET_FRAME_EXTENTS], XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply) {
      connection_.Check();
      return;
    }
    if (xcb_get_property_value_length(reply.get()) != 16) return;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const FrameExtents frame{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                             static_cast<int>(v[3])};
    const bool changed = !w.frameKnown || frame != w.frame;
    w.frame = frame;
    w.frameKnown = true;
    if (changed) Push(BackendEvent::Type::FrameChanged, window);
  }

  // The factor: MORVELLO_SCALE, else the desktop's setting in the root window's resources or the
  // environment.
  int ChooseScale() {
    X11ScaleSettings settings = X11ScaleSettingsFromEnvironment();
    if (!settings.override || !ScaleOverride(*settings.override)) settings.resources = ReadResources();
    return ChooseX11Scale(settings);
  }

  // The root window's RESOURCE_MANAGER, as xrdb sets it.
  std::optional<std::string> ReadResources() {
    xcb_connection_t* c = connection_.Get();
    constexpr std::uint32_t kLongest = 1u << 16;  // in 32-bit units: a quarter of a megabyte
    const auto reply = Own(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection_.Root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kLongest),
        nullptr));
    if (!reply || reply->format != 8) return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  }

  void NoteUserTime(xcb_timestamp_t time) {
    if (time) userTime_ = time;
  }

  // The one place where event coordinates become client coordinates.
  TPoint ClientPoint(std::int16_t x, std::int16_t y) const { return scale_.Down(TPoint{x, y}); }

  void Translate(const xcb_generic_event_t& raw) {
    const std::uint8_t type = raw.response_type & 0x7F;
    if (type == 0) return ReportError(reinterpret_cast<const xcb_generic_error_t&>(raw));
    if (keyboard_.HandleEvent(raw)) return;
    if (shmCompletion_ && type == shmCompletion_) {
      const auto& e = reinterpret_cast<const xcb_shm_completion_event_t&>(raw);
      if (const auto it = windows_.find(e.drawable); it != windows_.end())
        it->second.presenter->ShmCompleted();
      return;
    }
    switch (type) {
      case XCB_EXPOSE: {
        const auto& e = reinterpret_cast<const xcb_expose_event_t&>(raw);
        if (windows_.contains(e.window))
          Push(BackendEvent::Type::Expose, e.window).area =
              scale_.DownOutward(TRect::FromSize(e.x, e.y, e.width, e.height));
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(raw);
        NoteUserTime(e.time);
        const auto button = MouseButton(e.detail);
        if (!button || !FindInput(e.event)) break;
        BackendEvent& event = Push(
            type == XCB_BUTTON_PRESS ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp, e.event);
        const TPoint at = ClientPoint(e.event_x, e.event_y);
        event.x = at.x;
        event.y = at.y;
        event.button = *button;
        event.shift = ShiftState(e.state);
        break;
      }
      case XCB_MOTION_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(raw);
        if (!FindInput(e.event)) break;
        BackendEvent& event = Push(BackendEvent::Type::MouseMove, e.event);
        const TPoint at = ClientPoint(e.event_x, e.event_y);
        event.x = at.x;
        event.y = at.y;
        event.shift = ShiftState(e.state);
        break;
      }
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(raw);
        NoteUserTime(e.time);
        const auto key = keyboard_.VirtualKey(e.detail);
        if (!key || !FindInput(e.event)) break;
        const TShiftState shift = ShiftState(e.state);
        // Alt+F4 that the window manager left to us closes the window, as on the classic platform.
        if (*key == vk::F4 && shift == ssAlt) {
          if (type == XCB_KEY_PRESS) Push(BackendEvent::Type::CloseRequest, e.event);
          break;
        }
        BackendEvent& event =
            Push(type == XCB_KEY_PRESS ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp, e.event);
        event.key = *key;
        event.shift = shift;
        break;
      }
      case XCB_FOCUS_IN:
      case XCB_FOCUS_OUT: {
        const auto& e = reinterpret_cast<const xcb_focus_in_event_t&>(raw);
        // The window manager's grabs and the pointer's passing are no change of the active window.
        if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB) break;
        if (e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR) break;
        if (!windows_.contains(e.event)) break;
        if (type == XCB_FOCUS_IN) {
          focused_ = e.event;
          Push(BackendEvent::Type::Activated, e.event);
        } else {
          if (focused_ == e.event) focused_ = 0;
          Push(BackendEvent::Type::Deactivated, e.event);
        }
        break;
      }
      case XCB_CLIENT_MESSAGE:
        TranslateClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(raw));
        break;
      case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(raw);
        if (e.window == leader_) {
          serverTime_ = e.time;
          break;
        }
        const auto it = windows_.find(e.window);
        if (it != windows_.end() && e.atom == connection_.Atom()[Atom::_NET_FRAME_EXTENTS])
          ReadFrame(e.window, it->second);
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(raw);
        const auto it = windows_.find(e.window);
        if (it == windows_.end() || !it->second.mapped) break;
        Window& w = it->second;
        // A window manager's own notice names the place on the screen; the server's, inside the frame.
        const auto client = (raw.response_type & 0x80) ? TPoint{e.x, e.y} : ClientOnRoot(e.window);
        if (!client) break;
        const TPoint outer{client->x - w.frame.left, client->y - w.frame.top};
        if (w.lastOuter == outer) break;
        w.lastOuter = outer;
        BackendEvent& event = Push(BackendEvent::Type::Moved, e.window);
        const TPoint moved = scale_.Down(outer);
        event.x = moved.x;
        event.y = moved.y;
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(raw);
        const auto it = windows_.find(e.window);
        if (it == windows_.end()) break;
        it->second.mapped = true;
        if (!it->second.lastOuter) it->second.lastOuter = OuterOnScreen(e.window);
        if (it->second.activateOnMap) {
          it->second.activateOnMap = false;
          Activate(e.window);
        }
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(raw);
        if (const auto it = windows_.find(e.window); it != windows_.end()) it->second.mapped = false;
        break;
      }
      default:
        break;
    }
  }

  void TranslateClientMessage(const xcb_client_message_event_t& e) {
    const x11::Atoms& atom = connection_.Atom();
    if (e.type != atom[Atom::WM_PROTOCOLS] || !windows_.contains(e.window)) return;
    const xcb_atom_t protocol = e.data.data32[0];
    if (protocol == atom[Atom::WM_DELETE_WINDOW]) {
      NoteUserTime(e.data.data32[1]);
      Push(BackendEvent::Type::CloseRequest, e.window);
    } else if (protocol == atom[Atom::_NET_WM_PING]) {
      // The answer: the same message, back to the root window.
      xcb_client_message_event_t pong = e;
      pong.response_type = XCB_CLIENT_MESSAGE;
      pong.window = connection_.Root();
      xcb_send_event(connection_.Get(), 0, connection_.Root(),
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&pong));
      connection_.Flush();
    }
  }

  // Requests on a window that has gone (a box destroyed while the server still had work for it) fail
  // harmlessly; anything else is a fault worth a line on stderr.
  void ReportError(const xcb_generic_error_t& error) {
    const bool vanished = (error.error_code == kBadWindow || error.error_code == kBadDrawable ||
                           (error.error_code == kBadMatch && error.major_code == kSetInputFocus)) &&
                          !windows_.contains(error.resource_id);
    if (vanished) return;
    std::fprintf(stderr, "X error %u on request %u.%u, resource 0x%x\n", error.error_code, error.major_code,
                 error.minor_code, error.resource_id);
  }

  x11::Connection connection_;
  x11::Keyboard keyboard_;
  x11::ScreenVisual visual_;
  x11::EventWait wait_;
  ScaleMap scale_;
  std::map<WindowHandle, Window> windows_;  // ids grow in creation order
  std::deque<BackendEvent> pending_;
  xcb_window_t leader_ = 0;
  xcb_window_t focused_ = 0;
  xcb_timestamp_t userTime_ = 0;    // of the last input event: what activation requests carry
  xcb_timestamp_t serverTime_ = 0;  // set by the property change that asks for it
  std::uint8_t shmCompletion_ = 0;
  WindowManagerInfo wm_;
};

}  // namespace

std::unique_ptr<Backend> CreateX11Backend() {
  // Before the connection is made, so that it cannot become descriptor 2.
  x11::OpenClosedStandardDescriptors();
  return std::make_unique<X11Backend>();
}

}  // namespace tk
