// org.a11y.atspi.Application, on the root: the toolkit's name and versions, and the id the registry gives.
#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/VtableStart.h"

namespace tk::a11y {

namespace {

// The handlers here take sd-bus's own callback form, without the Property and Method wrappers:
// they need only the bridge, which userdata gives, and no object.
int GetToolkitName(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", kToolkitName);
}

int GetVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", "1.0");
}

int GetAtspiVersion(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                    sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "s", "2.1");
}

// Reads back what SetId stored in the bridge, so the two must keep the same type "i".
int GetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
          sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "i", Bridge(userdata).ApplicationId());
}

int SetId(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata,
          sd_bus_error*) {
  int id = 0;
  // If the value cannot be read, the error goes back to sd-bus and the old id stays.
  if (int r = Bridge(userdata).Sd().message_read(value, "i", &id); r < 0) return r;
  Bridge(userdata).SetApplicationId(id);
  return 0;
}

// The category is read, so a call without one fails, but it does not affect the answer: each
// category gets the same locale.
int GetLocale(sd_bus_message* m, void* userdata, sd_bus_error*) {
  std::uint32_t category = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "u", &category); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "s", "en_US");
}

// Serves both registering and deregistering. The event's name is read and then dropped: nothing is
// recorded here, so what the bridge sends cannot depend on these calls. The empty signature makes
// a reply without arguments.
int EventListenerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
  const char* event = nullptr;
  if (int r = Bridge(userdata).Sd().message_read(m, "s", &event); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "");
}

int GetApplicationBusAddress(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "s", "");
}

// Id is the only writable property, and so the only one with a setter. The "i" and "s" here must
// match what the handlers append or read.
sd_bus_vtable kApplication[] = {
    VtableStart(),
    SD_BUS_PROPERTY("ToolkitName", "s", GetToolkitName, 0, 0),
    SD_BUS_PROPERTY("Version", "s", GetVersion, 0, 0),
    SD_BUS_PROPERTY("AtspiVersion", "s", GetAtspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY("Id", "i", GetId, SetId, 0, kOpen),
    SD_BUS_METHOD("GetLocale", "u", "s", GetLocale, kOpen),
    SD_BUS_METHOD("RegisterEventListener", "s", "", EventListenerChanged, kOpen),
    SD_BUS_METHOD("DeregisterEventListener", "s", "", EventListenerChanged, kOpen),
    SD_BUS_METHOD("GetApplicationBusAddress", "", "s", GetApplicationBusAddress, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

// The array is static, so it stays valid for as long as sd-bus refers to it.
sd_bus_vtable* ApplicationVtable() {
  return kApplication;
}

}  // namespace tk::a11y
