#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <span>

#include <string_view>
#include "toolkit/backends/x11/XkbCommon.h"

namespace tk::x11 {

// The virtual key of a key that means the same on every layout (Enter, arrows, modifiers...);
// nothing for letters, digits and symbols, which depend on the layout.
std::optional<std::uint16_t> FixedVirtualKey(xkb_keysym_t sym);

// The letter or digit virtual key of a key, given its symbols in each layout (active layout first,
// then the others in their order): the active layout's Latin letter where it has one, or else the
// first layout's that does, so that access keys work whatever alphabet is active.
std::optional<std::uint16_t> CharacterVirtualKey(std::span<const std::span<const xkb_keysym_t>> layouts);

// The letter of the key that XKB names `keyName` ("AC01") on the US layout, or nothing.
std::optional<std::uint16_t> UsLetterOfKey(std::string_view keyName);

// The virtual key of `keycode` in `keymap` with the keyboard in `state`: where no layout gives the key
// a Latin letter or a digit, its letter on the US layout.
std::optional<std::uint16_t> VirtualKeyOf(const XkbCommon& xkb, xkb_keymap* keymap, xkb_state* state,
                                          xkb_keycode_t keycode);

}  // namespace tk::x11
