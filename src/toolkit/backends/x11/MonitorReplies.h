#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {

// The answers about monitors, read from a whole reply (ReplyBytes). Their lists' lengths are the
// server's word: a reply too short for what it declares, or at odds with itself, tells nothing.

// The monitor a RandR GetMonitors reply marks primary, when it has a size.
std::optional<TRect> PrimaryOfMonitors(std::span<const std::uint8_t> reply);

// The first screen of a Xinerama QueryScreens reply, when it has a size.
std::optional<TRect> FirstOfScreens(std::span<const std::uint8_t> reply);

}  // namespace tk::x11
