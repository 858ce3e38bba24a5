#pragma once

#include <cstdint>

#include "toolkit/accessibility/AccessibleTypes.h"

namespace tk::a11y {

// AT-SPI2's numbers and names for roles and states.
std::uint32_t AtspiRole(Role role);
const char* AtspiRoleName(Role role);
std::uint32_t AtspiState(State state);
const char* AtspiStateName(State state);

}  // namespace tk::a11y
