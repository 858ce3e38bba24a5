/*
 * Loads libsystemd at run time and fills the table of its functions that the rest of the bridge
 * calls through. Load() runs LoadTable() once, which opens the library and has Bind() look up one
 * symbol after another. The table is handed out complete or not at all, so callers test one
 * pointer and never a single entry.
 */
#include "toolkit/accessibility/atspi/SdBus.h"

#include <dlfcn.h>

namespace tk::a11y {

namespace {

// The type of the slot decides what the symbol is cast to, and nothing compares it with the
// library: a name paired with the wrong slot would still compile and bind.
template <class F>
bool Bind(void* library, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(library, name));
  return slot != nullptr;
}

SdBus* LoadTable() {
  // Kept for the life of the process once loaded: its code runs in callbacks until the end.
  void* library = dlopen("libsystemd.so.0", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return nullptr;
  // Static, so the pointer handed out stays valid after the return.
  static SdBus table;
  SdBus& t = table;
  // The chain stops at the first missing symbol and leaves the later slots null. The last entry
  // binds a variable rather than a function, in the same way.
  const bool complete =
      Bind(library, "sd_bus_open_user", t.open_user) && Bind(library, "sd_bus_new", t.bus_new) &&
      Bind(library, "sd_bus_set_address", t.set_address) &&
      Bind(library, "sd_bus_set_bus_client", t.set_bus_client) && Bind(library, "sd_bus_start", t.start) &&
      Bind(library, "sd_bus_is_ready", t.is_ready) && Bind(library, "sd_bus_close_unref", t.close_unref) &&
      Bind(library, "sd_bus_get_fd", t.get_fd) && Bind(library, "sd_bus_get_events", t.get_events) &&
      Bind(library, "sd_bus_get_timeout", t.get_timeout) && Bind(library, "sd_bus_process", t.process) &&
      Bind(library, "sd_bus_send", t.send) && Bind(library, "sd_bus_get_unique_name", t.get_unique_name) &&
      Bind(library, "sd_bus_add_fallback_vtable", t.add_fallback_vtable) &&
      Bind(library, "sd_bus_add_object_vtable", t.add_object_vtable) &&
      Bind(library, "sd_bus_slot_unref", t.slot_unref) &&
      Bind(library, "sd_bus_call_method_async", t.call_method_async) &&
      Bind(library, "sd_bus_message_new_method_call", t.message_new_method_call) &&
      Bind(library, "sd_bus_call_async", t.call_async) &&
      Bind(library, "sd_bus_match_signal_async", t.match_signal_async) &&
      Bind(library, "sd_bus_message_enter_container", t.message_enter_container) &&
      Bind(library, "sd_bus_message_exit_container", t.message_exit_container) &&
      Bind(library, "sd_bus_message_skip", t.message_skip) &&
      Bind(library, "sd_bus_message_get_member", t.message_get_member) &&
      Bind(library, "sd_bus_message_new_signal", t.message_new_signal) &&
      Bind(library, "sd_bus_message_new_method_return", t.message_new_method_return) &&
      Bind(library, "sd_bus_message_unref", t.message_unref) &&
      Bind(library, "sd_bus_message_get_path", t.message_get_path) &&
      Bind(library, "sd_bus_message_get_error", t.message_get_error) &&
      Bind(library, "sd_bus_message_append", t.message_append) &&
      Bind(library, "sd_bus_message_open_container", t.message_open_container) &&
      Bind(library, "sd_bus_message_close_container", t.message_close_container) &&
      Bind(library, "sd_bus_message_read", t.message_read) &&
      Bind(library, "sd_bus_reply_method_return", t.reply_method_return) &&
      Bind(library, "sd_bus_error_set", t.error_set) &&
      Bind(library, "sd_bus_object_vtable_format", t.object_vtable_format);
  // Slots bound so far may point into unmapped code after dlclose, so nullptr is returned and the
  // table stays out of reach.
  if (!complete) {
    dlclose(library);
    return nullptr;
  }
  return &table;
}

}  // namespace

const SdBus* SdBus::Load() {
  // Initialised on the first call only, even with several threads. A failure is remembered as
  // well: later calls return the same nullptr without another attempt.
  static const SdBus* table = LoadTable();
  return table;
}

}  // namespace tk::a11y
