#pragma once

#include <systemd/sd-bus.h>

#include <vector>

#include "toolkit/accessibility/Accessible.h"

namespace tk::a11y {

class AtspiBridge;

// The interfaces an object offers, by their D-Bus names.
std::vector<const char*> InterfacesOf(const Accessible& object);

// Each interface's methods and properties, one file each.
sd_bus_vtable* AccessibleVtable();
sd_bus_vtable* ApplicationVtable();
sd_bus_vtable* ComponentVtable();
sd_bus_vtable* ActionVtable();
sd_bus_vtable* TextVtable();
sd_bus_vtable* SelectionVtable();

// Serves the interfaces of every object on the bus; the slots are the bridge's to release.
bool RegisterInterfaces(AtspiBridge& bridge, sd_bus* bus, std::vector<sd_bus_slot*>& slots);

}  // namespace tk::a11y
