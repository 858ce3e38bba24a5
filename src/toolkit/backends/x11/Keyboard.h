#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

namespace tk::x11 {

// The server's keyboard through xkbcommon: the user's layouts, followed while the program runs.
class Keyboard {
 public:
  // Throws EBackendFailure when the server has no XKB.
  explicit Keyboard(xcb_connection_t* connection);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // True when `event` was the keyboard extension's own (a layout or state change), now taken in.
  bool HandleEvent(const xcb_generic_event_t& event);
  std::optional<std::uint16_t> VirtualKey(xcb_keycode_t keycode) const;

 private:
  void LoadKeymap();

  xcb_connection_t* connection_;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::int32_t device_ = -1;
  std::uint8_t eventBase_ = 0;
};

}  // namespace tk::x11
