#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "toolkit/core/Keys.h"

namespace tk {

// The vk code of an SDL key, or nothing for keys the toolkit has no use for. Letters map to their
// upper-case vk whatever the Shift state, so that access keys match either case.
std::optional<std::uint16_t> VirtualKeyFromSdl(SDL_Keycode key);

TShiftState ShiftStateFromSdl(std::uint16_t modifiers);

}  // namespace tk
