#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/atspi/AtspiBridge.h"

namespace tk::a11y {

// What a client's coordinates are relative to: the screen, the object's window, or its parent.
enum class CoordType : std::uint32_t { Screen = 0, Window = 1, Parent = 2 };

// Reads a coordinate type from the call; an unknown one is refused with an error reply (0 or less
// is returned to the caller as the handler's result).
int ReadCoordType(AtspiBridge& bridge, sd_bus_message* m, sd_bus_error* error, CoordType& type);
// Reads x, y and their coordinate type.
int ReadPoint(AtspiBridge& bridge, sd_bus_message* m, sd_bus_error* error, TPoint& point, CoordType& type);

// Where (0, 0) of the coordinate type lies on the screen, for `object`.
TPoint CoordOrigin(const Accessible& object, CoordType type);
inline TRect InCoords(TRect screen, const Accessible& object, CoordType type) {
  const TPoint origin = CoordOrigin(object, type);
  return screen.Offset(-origin.x, -origin.y);
}

}  // namespace tk::a11y
