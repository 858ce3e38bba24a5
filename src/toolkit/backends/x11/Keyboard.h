#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

#include "toolkit/backends/Backend.h"

#include "toolkit/backends/x11/XkbCommon.h"

namespace tk::x11 {

// The server's keyboard through xkbcommon: the user's layouts, followed while the program runs. The
// keymap costs a millisecond, several round trips and a few hundred kilobytes of libraries and tables,
// so it is compiled when the first key needs it; until then the keyboard's changes need no following,
// since the compile reads the keyboard as it is then.
// Asks for the keyboard extension's data, to travel with the connection's other first questions.
void PrefetchKeyboardExtension(xcb_connection_t* connection);

class Keyboard {
 public:
  // Needs the extension's data prefetched (PrefetchKeyboardExtension) with the connection. Throws
  // EBackendFailure when the server has no XKB.
  explicit Keyboard(xcb_connection_t* connection);
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // True when `event` was the keyboard extension's own (a layout or state change), now taken in.
  bool HandleEvent(const xcb_generic_event_t& event);
  // Compiles the keymap first if that has not been done.
  std::optional<std::uint16_t> VirtualKey(xcb_keycode_t keycode);
  // The key's symbol and what it types (or its symbol's name when it types nothing printable), as
  // screen readers match their commands against; a keysym of 0 when the layout has no symbol there.
  BackendEvent::NativeKey Native(xcb_keycode_t keycode, std::uint16_t state, std::uint32_t time);

 private:
  // Throws EBackendFailure when the server's keyboard cannot be read.
  void Compile();
  void LoadKeymap();

  xcb_connection_t* connection_;
  unsigned int useExtension_ = 0;   // the request's sequence number, answered by the time of the compile
  const XkbCommon* xkb_ = nullptr;  // loaded at the compile
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  std::int32_t device_ = -1;
  std::uint8_t eventBase_ = 0;
};

}  // namespace tk::x11
