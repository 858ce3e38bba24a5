#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <optional>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/atspi/AtspiBridge.h"

namespace tk::a11y {

inline constexpr const char* kToolkitName = "Morvello toolkit";
inline constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

inline AtspiBridge& Bridge(void* userdata) {
  return *static_cast<AtspiBridge*>(userdata);
}

// Builds and sends a reply whose body `fill` appends; a failure becomes an error reply.
int Reply(AtspiBridge& bridge, sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill);
// The answer to a call on an object that went away after the bus found it.
int Gone(AtspiBridge& bridge, sd_bus_error* error);

// A method of one object: its arguments still to read from `call`, which it answers.
using MethodBody = int (*)(AtspiBridge& bridge, const Accessible& object, sd_bus_message* call,
                           sd_bus_error* error);
// A property of one object, appended to `reply`.
using PropertyBody = int (*)(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply);

// The sd-bus handlers around a body: the object the call names is looked up here, once for all.
template <MethodBody body>
int Method(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const std::optional<Accessible> object = bridge.Resolve(bridge.Sd().message_get_path(call));
  if (!object) return Gone(bridge, error);
  return body(bridge, *object, call, error);
}

template <PropertyBody body>
int Property(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata,
             sd_bus_error* error) {
  AtspiBridge& bridge = Bridge(userdata);
  const std::optional<Accessible> object = bridge.Resolve(path);
  if (!object) return Gone(bridge, error);
  return body(bridge, *object, reply);
}

}  // namespace tk::a11y
