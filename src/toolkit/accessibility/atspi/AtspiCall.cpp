/*
 * Reply creates the answer to a call, lets the caller fill it and sends it, while Gone sets the
 * error for a path without a live object.
 */
#include "toolkit/accessibility/atspi/AtspiCall.h"

namespace tk::a11y {

int Reply(AtspiBridge& bridge, sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill) {
  const SdBus& sd = bridge.Sd();
  sd_bus_message* reply = nullptr;
  int r = sd.message_new_method_return(call, &reply);
  if (r < 0) return r;
  r = fill(reply);
  if (r >= 0) r = sd.send(nullptr, reply, nullptr);
  sd.message_unref(reply);
  // A positive result tells sd-bus that the call was handled.
  return r < 0 ? r : 1;
}

int Gone(AtspiBridge& bridge, sd_bus_error* error) {
  return bridge.Sd().error_set(error, "org.freedesktop.DBus.Error.UnknownObject",
                               "The object no longer exists");
}

}  // namespace tk::a11y
