#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/EventQueue.h"
#include "toolkit/backends/x11/Keyboard.h"
#include "toolkit/backends/x11/PrimaryMonitor.h"
#include "toolkit/backends/x11/WindowManager.h"
#include "toolkit/backends/x11/WindowState.h"

namespace tk::x11 {

// Turns the server's events into the toolkit's, in client coordinates, and keeps the windows' state
// (mapped, place, frame, focus) as the events tell it.
class EventTranslator {
 public:
  EventTranslator(const Connection& connection, Keyboard& keyboard, const ScaleMap& scale, Windows& windows,
                  EventQueue& events, WindowManager& windowManager, PrimaryMonitor& monitor);

  // Everything the server has sent so far; throws EBackendFailure once the connection is broken.
  void TranslateReceived();
  // The root window's size as the events have told it: a resolution change resizes it.
  TSize ScreenPixels() const { return screenPixels_; }

 private:
  void Translate(const xcb_generic_event_t& raw);
  void TranslateButton(std::uint8_t type, const xcb_button_press_event_t& e);
  void TranslateKey(std::uint8_t type, const xcb_key_press_event_t& e);
  void TranslateFocus(std::uint8_t type, const xcb_focus_in_event_t& e);
  void TranslateConfigure(const xcb_configure_notify_event_t& e, bool fromWindowManager);
  void TranslateMap(const xcb_map_notify_event_t& e);
  void TranslateClientMessage(const xcb_client_message_event_t& e);
  void ReportError(const xcb_generic_error_t& error);
  // A window of ours that takes input now: disabled ones drop it, as a disabled native window would.
  WindowState* FindInput(xcb_window_t id);
  // The one place where event coordinates become client coordinates.
  TPoint ClientPoint(std::int16_t x, std::int16_t y) const { return scale_.Down(TPoint{x, y}); }

  const Connection& connection_;
  Keyboard& keyboard_;
  const ScaleMap& scale_;
  Windows& windows_;
  EventQueue& events_;
  WindowManager& windowManager_;
  PrimaryMonitor& monitor_;
  std::uint8_t shmCompletion_ = 0;
  TSize screenPixels_;
};

}  // namespace tk::x11
