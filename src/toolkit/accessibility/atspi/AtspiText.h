#pragma once

#include <systemd/sd-bus.h>

namespace tk::a11y {

// The Text interface of labels: their caption as read-only text without a caret.
sd_bus_vtable* TextVtable();

}  // namespace tk::a11y
