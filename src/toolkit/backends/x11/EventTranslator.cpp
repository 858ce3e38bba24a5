#include "toolkit/backends/x11/EventTranslator.h"

#include <xcb/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "toolkit/backends/x11/ExtensionRequest.h"
#include "toolkit/backends/x11/WindowPlace.h"

namespace tk::x11 {
namespace {

// The X protocol's error codes and requests that the backend tolerates.
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadMatch = 8;
constexpr std::uint8_t kBadDrawable = 9;
constexpr std::uint8_t kSetInputFocus = 42;

// Set in the type of an event that another client sent, such as the window manager's own notices.
constexpr std::uint8_t kSentEvent = 0x80;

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

// The vertical wheel comes as presses of buttons 4 (away from the user) and 5, one a notch.
constexpr xcb_button_t kWheelAway = 4;
constexpr xcb_button_t kWheelToward = 5;

}  // namespace

EventTranslator::EventTranslator(const Connection& connection, Keyboard& keyboard, const ScaleMap& scale,
                                 Windows& windows, EventQueue& events, WindowManager& windowManager,
                                 PrimaryMonitor& monitor)
    : connection_(connection),
      keyboard_(keyboard),
      scale_(scale),
      windows_(windows),
      events_(events),
      windowManager_(windowManager),
      monitor_(monitor),
      screenPixels_{connection.Screen().width_in_pixels, connection.Screen().height_in_pixels} {
  if (connection_.HasShm())
    shmCompletion_ =
        xcb_get_extension_data(connection_.Get(), &shmExtension)->first_event + XCB_SHM_COMPLETION;
}

void EventTranslator::TranslateReceived() {
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_.Get())) {
    Translate(*raw);
    std::free(raw);
  }
  connection_.Check();
  windowManager_.TakeArrived();
}

void EventTranslator::Translate(const xcb_generic_event_t& raw) {
  const std::uint8_t type = raw.response_type & ~kSentEvent;
  if (type == 0) return ReportError(reinterpret_cast<const xcb_generic_error_t&>(raw));
  if (keyboard_.HandleEvent(raw)) return;
  if (shmCompletion_ && type == shmCompletion_) {
    const auto& e = reinterpret_cast<const xcb_shm_completion_event_t&>(raw);
    if (const auto it = windows_.find(e.drawable); it != windows_.end() && it->second.presenter)
      it->second.presenter->ShmCompleted();
    return;
  }
  switch (type) {
    case XCB_EXPOSE: {
      const auto& e = reinterpret_cast<const xcb_expose_event_t&>(raw);
      if (windows_.contains(e.window))
        events_.Push(BackendEvent::Type::Expose, e.window).area =
            scale_.DownOutward(TRect::FromSize(e.x, e.y, e.width, e.height));
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
      TranslateButton(type, reinterpret_cast<const xcb_button_press_event_t&>(raw));
      break;
    case XCB_MOTION_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(raw);
      if (!FindInput(e.event)) break;
      BackendEvent& event = events_.Push(BackendEvent::Type::MouseMove, e.event);
      const TPoint at = ClientPoint(e.event_x, e.event_y);
      event.x = at.x;
      event.y = at.y;
      event.shift = ShiftState(e.state);
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      TranslateKey(type, reinterpret_cast<const xcb_key_press_event_t&>(raw));
      break;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
      TranslateFocus(type, reinterpret_cast<const xcb_focus_in_event_t&>(raw));
      break;
    case XCB_CLIENT_MESSAGE:
      TranslateClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(raw));
      break;
    case XCB_PROPERTY_NOTIFY:
      windowManager_.HandleProperty(reinterpret_cast<const xcb_property_notify_event_t&>(raw));
      break;
    case XCB_CONFIGURE_NOTIFY:
      TranslateConfigure(reinterpret_cast<const xcb_configure_notify_event_t&>(raw),
                         (raw.response_type & kSentEvent) != 0);
      break;
    case XCB_DESTROY_NOTIFY:
      windowManager_.HandleDestroy(reinterpret_cast<const xcb_destroy_notify_event_t&>(raw).window);
      break;
    case XCB_MAP_NOTIFY:
      TranslateMap(reinterpret_cast<const xcb_map_notify_event_t&>(raw));
      break;
    case XCB_UNMAP_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(raw);
      if (const auto it = windows_.find(e.window); it != windows_.end()) it->second.mapped = false;
      break;
    }
    default:
      break;
  }
}

void EventTranslator::TranslateButton(std::uint8_t type, const xcb_button_press_event_t& e) {
  windowManager_.NoteUserTime(e.time);
  if (!FindInput(e.event)) {
    // A press on a window the program has disabled asks for it as a click on a native one would, so
    // that the toolkit hands the activation to the box that disabled it.
    if (type == XCB_BUTTON_PRESS && MouseButton(e.detail) && windows_.contains(e.event))
      events_.Push(BackendEvent::Type::Activated, e.event);
    return;
  }
  const bool wheel = e.detail == kWheelAway || e.detail == kWheelToward;
  const auto button = MouseButton(e.detail);
  if (wheel ? type != XCB_BUTTON_PRESS : !button) return;
  const BackendEvent::Type kind = wheel                      ? BackendEvent::Type::MouseWheel
                                  : type == XCB_BUTTON_PRESS ? BackendEvent::Type::MouseDown
                                                             : BackendEvent::Type::MouseUp;
  BackendEvent& event = events_.Push(kind, e.event);
  const TPoint at = ClientPoint(e.event_x, e.event_y);
  event.x = at.x;
  event.y = at.y;
  event.shift = ShiftState(e.state);
  if (wheel)
    event.wheel = e.detail == kWheelAway ? 1 : -1;
  else
    event.button = *button;
}

void EventTranslator::TranslateKey(std::uint8_t type, const xcb_key_press_event_t& e) {
  windowManager_.NoteUserTime(e.time);
  if (!FindInput(e.event)) return;
  const auto key = keyboard_.VirtualKey(e.detail);
  const BackendEvent::NativeKey native = keyboard_.Native(e.detail, e.state, e.time);
  // A key the toolkit has no code for still goes on, for the screen reader that may be listening.
  if (!key && !native.keysym) return;
  const TShiftState shift = ShiftState(e.state);
  // Alt+F4 that the window manager left to us closes the window, as on the classic platform.
  if (key == vk::F4 && shift == ssAlt) {
    if (type == XCB_KEY_PRESS) events_.Push(BackendEvent::Type::CloseRequest, e.event);
    return;
  }
  BackendEvent& event =
      events_.Push(type == XCB_KEY_PRESS ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp, e.event);
  event.key = key.value_or(0);
  event.shift = shift;
  event.native = native;
}

void EventTranslator::TranslateFocus(std::uint8_t type, const xcb_focus_in_event_t& e) {
  // The window manager's grabs and the pointer's passing are no change of the active window.
  if (e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB) return;
  if (e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
  if (!windows_.contains(e.event)) return;
  if (type == XCB_FOCUS_IN) {
    windowManager_.NoteFocus(e.event);
    events_.Push(BackendEvent::Type::Activated, e.event);
  } else {
    if (windowManager_.Focused() == e.event) windowManager_.NoteFocus(0);
    // Also when the focus went to another program's window.
    events_.Push(BackendEvent::Type::Deactivated, e.event);
  }
}

void EventTranslator::TranslateConfigure(const xcb_configure_notify_event_t& e, bool fromWindowManager) {
  if (e.window == connection_.Root()) {
    screenPixels_ = {e.width, e.height};
    monitor_.ScreenChanged();
    return;
  }
  const auto it = windows_.find(e.window);
  if (it == windows_.end() || !it->second.mapped) return;
  windowManager_.SettleFrame(e.window);
  WindowState& w = it->second;
  // A window manager's own notice names the place on the screen; the server's, inside the frame.
  const auto client = fromWindowManager ? TPoint{e.x, e.y} : ClientOnRoot(connection_, e.window);
  if (!client) return;
  const TPoint outer{client->x - w.frame.left, client->y - w.frame.top};
  if (const auto asked = std::exchange(w.placeToCheck, std::nullopt); asked && *asked != outer) {
    // A manager that tells no frame may also read the place as the frame's inside (twm): the move
    // is made once more by the difference, and is not the user's.
    const int dx = asked->x - outer.x, dy = asked->y - outer.y;
    const int widest = std::max({w.frame.left, w.frame.top, w.frame.right, w.frame.bottom});
    if (std::abs(dx) <= widest && std::abs(dy) <= widest) {
      const std::int32_t place[2] = {asked->x + dx, asked->y + dy};
      xcb_configure_window(connection_.Get(), e.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
      connection_.Flush();
      return;
    }
  }
  if (w.lastOuter == outer) return;
  w.lastOuter = outer;
  BackendEvent& event = events_.Push(BackendEvent::Type::Moved, e.window);
  const TPoint moved = scale_.Down(outer);
  event.x = moved.x;
  event.y = moved.y;
}

void EventTranslator::TranslateMap(const xcb_map_notify_event_t& e) {
  const auto it = windows_.find(e.window);
  if (it == windows_.end()) return;
  WindowState& w = it->second;
  w.mapped = true;
  if (!w.frameKnown) windowManager_.DeriveFrame(e.window);
  if (!w.lastOuter) w.lastOuter = OuterOnScreen(connection_, e.window, w);
  // An activation asked for while the window could not take it is carried out now.
  if (w.activateOnMap) {
    w.activateOnMap = false;
    windowManager_.Activate(e.window);
  }
}

void EventTranslator::TranslateClientMessage(const xcb_client_message_event_t& e) {
  const Atoms& atom = connection_.Atom();
  if (e.type != atom[Atom::WM_PROTOCOLS] || !windows_.contains(e.window)) return;
  const xcb_atom_t protocol = e.data.data32[0];
  if (protocol == atom[Atom::WM_DELETE_WINDOW]) {
    windowManager_.NoteUserTime(e.data.data32[1]);
    events_.Push(BackendEvent::Type::CloseRequest, e.window);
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
void EventTranslator::ReportError(const xcb_generic_error_t& error) {
  const bool vanished = (error.error_code == kBadWindow || error.error_code == kBadDrawable) &&
                        !windows_.contains(error.resource_id);
  // The focus given to a window that the window manager unmapped (minimized) in the meantime.
  const bool unviewable = error.error_code == kBadMatch && error.major_code == kSetInputFocus;
  if (vanished || unviewable) return;
  std::fprintf(stderr, "X error %u on request %u.%u, resource 0x%x\n", error.error_code, error.major_code,
               error.minor_code, error.resource_id);
}

WindowState* EventTranslator::FindInput(xcb_window_t id) {
  const auto it = windows_.find(id);
  return it != windows_.end() && it->second.enabled ? &it->second : nullptr;
}

}  // namespace tk::x11
