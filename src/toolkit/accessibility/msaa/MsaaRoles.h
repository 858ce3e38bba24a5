#pragma once

#include "toolkit/accessibility/Accessible.h"

namespace tk::a11y::msaa {

// The object's ROLE_SYSTEM_ value: a main window's client area is a client, every other window a
// dialog.
long MsaaRole(const Accessible& object);
// Its STATE_SYSTEM_ bits.
long MsaaState(const Accessible& object);

}  // namespace tk::a11y::msaa
