/*
 * Follows the server's core keyboard through the XKB extension and libxkbcommon, and turns key
 * codes into symbols, text and virtual keys. The constructor only sends its requests; the first
 * Native or VirtualKey call runs Compile, which collects the pending answer, loads the library and
 * builds the keymap with its state. From then on HandleEvent keeps that pair current: a changed
 * map rebuilds both, while a modifier or layout switch updates the state alone. Lookups read the
 * shared state, so events have to reach HandleEvent in order or keys resolve with stale modifiers.
 */
#include "toolkit/backends/x11/Keyboard.h"

// The header names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <array>
#include <cstdlib>
#include <cstring>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/ExtensionRequest.h"
#include "toolkit/backends/x11/KeyMap.h"
#include "toolkit/core/Exception.h"

namespace tk::x11 {
namespace {

// What xkbcommon needs to follow the keyboard: a new keyboard, a new map, a new state.
void SelectKeyboardEvents(xcb_connection_t* connection, xcb_xkb_device_spec_t device) {
  constexpr std::uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                    XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  constexpr std::uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                      XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                      XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                      XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  constexpr std::uint16_t kStateParts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                        XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                        XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
  // The details follow the fixed part for each event kind selected that has them, in the order of
  // their bits: a new keyboard's, then the state's (a map's are in the fixed part).
  struct {
    xcb_xkb_select_events_request_t fixed;
    // These four 16-bit fields follow the 16-byte fixed part without padding, making a 24-byte
    // request; X requests are measured in units of four bytes. Reordering them would hand the
    // server the wrong details.
    std::uint16_t affectNewKeyboard, newKeyboardDetails, affectState, stateDetails;
  } request{};
  request.fixed.deviceSpec = device;
  // `clear` and `selectAll` stay zero, so the server goes by the details given for each kind
  // instead of switching whole kinds off or on.
  request.fixed.affectWhich = kEvents;
  request.fixed.affectMap = kMapParts;
  request.fixed.map = kMapParts;
  // The affect mask says which bits to change and the details mask gives their new values, so the
  // same bits in both turn them on.
  request.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
  request.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
  request.affectState = kStateParts;
  request.stateDetails = kStateParts;
  SendExtensionRequest(connection, xkbExtension, XCB_XKB_SELECT_EVENTS, Answer::Unchecked,
                       RequestBytes(request));
}

// The events of the keyboard extension share one event code and say their kind in the second byte.
struct KeyboardEventHeader {
  std::uint8_t responseType;
  std::uint8_t xkbType;
  std::uint16_t sequence;
  xcb_timestamp_t time;
  std::uint8_t deviceID;
};

}  // namespace

void PrefetchKeyboardExtension(xcb_connection_t* connection) {
  xcb_prefetch_extension_data(connection, &xkbExtension);
}

Keyboard::Keyboard(xcb_connection_t* connection) : connection_(connection) {
  const xcb_query_extension_reply_t* xkb = PresentExtension(connection_, xkbExtension);
  if (!xkb) FailOn(connection_, "the X server lacks the keyboard extension (XKB)");
  eventBase_ = xkb->first_event;
  // Sent without waiting: the server takes them in order, and the answer is read at the compile.
  xcb_xkb_use_extension_request_t use{};
  use.wantedMajor = XKB_X11_MIN_MAJOR_XKB_VERSION;
  use.wantedMinor = XKB_X11_MIN_MINOR_XKB_VERSION;
  // The sequence number stands for an answer still owed: Compile takes it or the destructor
  // discards it, and zero means that neither has to.
  useExtension_ = SendExtensionRequest(connection_, xkbExtension, XCB_XKB_USE_EXTENSION, Answer::Reply,
                                       RequestBytes(use));
  SelectKeyboardEvents(connection_, XCB_XKB_ID_USE_CORE_KBD);
  // A held key repeats as presses alone, without the release before each that X sends otherwise.
  constexpr std::uint32_t kDetectableRepeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  xcb_xkb_per_client_flags_request_t flags{};
  flags.deviceSpec = XCB_XKB_ID_USE_CORE_KBD;
  flags.change = kDetectableRepeat;
  flags.value = kDetectableRepeat;
  xcb_discard_reply(connection_, SendExtensionRequest(connection_, xkbExtension, XCB_XKB_PER_CLIENT_FLAGS,
                                                      Answer::Reply, RequestBytes(flags)));
}

Keyboard::~Keyboard() {
  // Without a compile the answer is still owed, and discarding it keeps XCB from storing a reply
  // that nobody will collect.
  if (useExtension_) xcb_discard_reply(connection_, useExtension_);
  // The library is loaded only by Compile, so a null here means that no xkbcommon object was ever
  // created.
  if (!xkb_) return;
  xkb_->state_unref(state_);
  xkb_->keymap_unref(keymap_);
  xkb_->context_unref(context_);
}

void Keyboard::Compile() {
  // LoadKeymap sets the keymap only once its state exists too, so this one test covers both.
  if (keymap_) return;
  if (!context_) {
    auto* use =
        static_cast<xcb_xkb_use_extension_reply_t*>(xcb_wait_for_reply(connection_, useExtension_, nullptr));
    const bool supported = use && use->supported;
    std::free(use);
    // Cleared before the failure checks: the answer has been consumed, and the destructor must not
    // discard it again if a check below throws.
    useExtension_ = 0;
    if (!supported) FailOn(connection_, "the X server lacks the keyboard extension (XKB)");
    xkb_ = XkbCommon::Load();
    if (!xkb_) FailOn(connection_, "libxkbcommon cannot be loaded to read the keyboard");
    device_ = xkb_->x11_get_core_keyboard_device_id(connection_);
    context_ = xkb_->context_new(XKB_CONTEXT_NO_FLAGS);
    if (device_ < 0 || !context_) FailOn(connection_, "the keyboard cannot be read from the X server");
  }
  LoadKeymap();
}

void Keyboard::LoadKeymap() {
  // The new pair is built completely before the old one is released, so a failed reload leaves the
  // previous keymap and state in place. The state is read from the server, so modifiers held
  // during a layout change are kept.
  xkb_keymap* keymap =
      xkb_->x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_state* state = keymap ? xkb_->x11_state_new_from_device(keymap, connection_, device_) : nullptr;
  if (!state) {
    xkb_->keymap_unref(keymap);
    FailOn(connection_, "the keyboard layout cannot be read from the X server");
  }
  xkb_->state_unref(state_);
  xkb_->keymap_unref(keymap_);
  keymap_ = keymap;
  state_ = state;
}

bool Keyboard::HandleEvent(const xcb_generic_event_t& event) {
  // The top bit marks events sent by another client and is masked off: with an event base of 85,
  // both 85 and 213 match.
  if ((event.response_type & 0x7F) != eventBase_) return false;
  const auto& header = reinterpret_cast<const KeyboardEventHeader&>(event);
  // Before the compile there is nothing to follow: it reads the keyboard as it is then.
  if (!keymap_ || header.deviceID != device_) return true;
  // Kinds not handled below still return true, since the event belongs to this extension and is of
  // no use to other handlers.
  switch (header.xkbType) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t&>(event);
      if (e.changed & XCB_XKB_NKN_DETAIL_KEYCODES) LoadKeymap();
      break;
    }
    case XCB_XKB_MAP_NOTIFY:
      LoadKeymap();
      break;
    case XCB_XKB_STATE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
      // The event carries the complete modifier and group state, not a difference, so it replaces
      // what was there and nothing accumulates from earlier events.
      xkb_->state_update_mask(state_, e.baseMods, e.latchedMods, e.lockedMods,
                              static_cast<xkb_layout_index_t>(e.baseGroup),
                              static_cast<xkb_layout_index_t>(e.latchedGroup), e.lockedGroup);
      break;
    }
    default:
      break;
  }
  return true;
}

BackendEvent::NativeKey Keyboard::Native(xcb_keycode_t keycode, std::uint16_t state, std::uint32_t time) {
  Compile();
  BackendEvent::NativeKey key;
  key.keysym = xkb_->state_key_get_one_sym(state_, keycode);
  key.keycode = keycode;
  // Only passed on to the receiver: the symbol and the text come from the followed `state_`, not
  // from this argument.
  key.modifiers = state;
  key.time = time;
  if (key.keysym == XKB_KEY_NoSymbol) return key;
  // Same size as `key.text` and zero-filled, so the whole buffer can be copied below without stray
  // bytes after the terminator.
  char typed[sizeof key.text] = {};
  xkb_->state_key_get_utf8(state_, keycode, typed, sizeof typed);
  // Without the unsigned cast, a UTF-8 lead byte such as 0xC3 could be negative and fail the test
  // below as if it were a control character.
  const auto first = static_cast<unsigned char>(typed[0]);
  // Space (0x20), control characters and Delete (0x7F) count as typing nothing, so the symbol's
  // name is given instead: Return yields 0x0D and becomes "Return".
  key.typesText = first > 0x20 && first != 0x7F;
  if (key.typesText)
    std::memcpy(key.text, typed, sizeof key.text);
  else
    xkb_->keysym_get_name(key.keysym, key.text, sizeof key.text);
  return key;
}

std::optional<std::uint16_t> Keyboard::VirtualKey(xcb_keycode_t keycode) {
  // Has to run before the next line, which dereferences `xkb_`, null until the first compile.
  Compile();
  return VirtualKeyOf(*xkb_, keymap_, state_, keycode);
}

}  // namespace tk::x11
