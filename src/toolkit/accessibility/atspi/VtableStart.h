#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>

namespace tk::a11y {

// Every caller may call: the bus is the user's own, and a privilege check would cost a round trip to
// the bus for each call.
inline constexpr std::uint64_t kOpen = SD_BUS_VTABLE_UNPRIVILEGED;

// The first entry of a vtable. The library's own macro refers to one of its symbols, which a program
// that loads the library only when needed cannot link against; RegisterInterfaces fills it in.
constexpr sd_bus_vtable VtableStart() {
  sd_bus_vtable start{};
  start.type = _SD_BUS_VTABLE_START;
  start.flags = 0;
  start.x.start.element_size = sizeof(sd_bus_vtable);
  start.x.start.features = _SD_BUS_VTABLE_PARAM_NAMES;
  return start;
}

}  // namespace tk::a11y
