/*
 * Holds pointers to the sd-bus functions in one table, so that code can call them without being
 * linked against libsystemd. Load() hands the table out, and callers keep a reference to it and
 * call its members as they would the library's functions. Most of them return a negative errno
 * value on failure.
 */
#pragma once

#include <systemd/sd-bus.h>

namespace tk::a11y {

// The part of libsystemd's D-Bus client that the bridge uses, loaded only when there is a bus to talk
// to: a program that nobody reads never maps the library. The headers give the types; each call goes
// through this table.
struct SdBus {
  int (*open_user)(sd_bus** ret);
  int (*bus_new)(sd_bus** ret);
  int (*set_address)(sd_bus* bus, const char* address);
  // A nonzero b makes this a client of a message bus, which says Hello when started; it has to be
  // set before start().
  int (*set_bus_client)(sd_bus* bus, int b);
  int (*start)(sd_bus* bus);
  int (*is_ready)(sd_bus* bus);
  sd_bus* (*close_unref)(sd_bus* bus);
  // The descriptor, the events and the timeout together tell a poll loop what to wait for before
  // it calls process().
  int (*get_fd)(sd_bus* bus);
  int (*get_events)(sd_bus* bus);
  // Gives an absolute time on the monotonic clock in microseconds, not a duration, and UINT64_MAX
  // for no timeout.
  int (*get_timeout)(sd_bus* bus, uint64_t* timeout_usec);
  // Returns above 0 when it did some work and may have more, 0 when there is nothing to do, and a
  // negative value on failure.
  int (*process)(sd_bus* bus, sd_bus_message** r);
  int (*send)(sd_bus* bus, sd_bus_message* m, uint64_t* cookie);
  int (*get_unique_name)(sd_bus* bus, const char** unique);
  // Serves the prefix and all paths below it; find decides for each path whether an object is
  // there and what its handlers get as userdata.
  int (*add_fallback_vtable)(sd_bus* bus, sd_bus_slot** slot, const char* prefix, const char* interface,
                             const sd_bus_vtable* vtable, sd_bus_object_find_t find, void* userdata);
  int (*add_object_vtable)(sd_bus* bus, sd_bus_slot** slot, const char* path, const char* interface,
                           const sd_bus_vtable* vtable, void* userdata);
  sd_bus_slot* (*slot_unref)(sd_bus_slot* slot);
  // Returns before the answer has come; the callback gets it later, from within process().
  int (*call_method_async)(sd_bus* bus, sd_bus_slot** slot, const char* destination, const char* path,
                           const char* interface, const char* member, sd_bus_message_handler_t callback,
                           void* userdata, const char* types, ...);
  int (*message_new_method_call)(sd_bus* bus, sd_bus_message** m, const char* destination, const char* path,
                                 const char* interface, const char* member);
  int (*call_async)(sd_bus* bus, sd_bus_slot** slot, sd_bus_message* m, sd_bus_message_handler_t callback,
                    void* userdata, uint64_t usec);
  int (*match_signal_async)(sd_bus* bus, sd_bus_slot** slot, const char* sender, const char* path,
                            const char* interface, const char* member, sd_bus_message_handler_t callback,
                            sd_bus_message_handler_t install_callback, void* userdata);
  int (*message_enter_container)(sd_bus_message* m, char type, const char* contents);
  int (*message_exit_container)(sd_bus_message* m);
  int (*message_skip)(sd_bus_message* m, const char* types);
  const char* (*message_get_member)(sd_bus_message* m);
  int (*message_new_signal)(sd_bus* bus, sd_bus_message** m, const char* path, const char* interface,
                            const char* member);
  // Creates an empty reply to be filled and sent by the caller, while reply_method_return below
  // builds and sends one in a single call.
  int (*message_new_method_return)(sd_bus_message* call, sd_bus_message** m);
  sd_bus_message* (*message_unref)(sd_bus_message* m);
  const char* (*message_get_path)(sd_bus_message* m);
  const sd_bus_error* (*message_get_error)(sd_bus_message* m);
  // The arguments must match types exactly, as the compiler cannot check them; an array takes its
  // number of entries first.
  int (*message_append)(sd_bus_message* m, const char* types, ...);
  int (*message_open_container)(sd_bus_message* m, char type, const char* contents);
  int (*message_close_container)(sd_bus_message* m);
  int (*message_read)(sd_bus_message* m, const char* types, ...);
  int (*reply_method_return)(sd_bus_message* call, const char* types, ...);
  int (*error_set)(sd_bus_error* e, const char* name, const char* message);
  // A variable of the library, not a function. The start entry of a vtable has to point to it, and
  // naming it directly would need the library when linking.
  const unsigned* object_vtable_format;

  // The table, or nullptr when the library or one of its calls is missing.
  static const SdBus* Load();
};

}  // namespace tk::a11y
