#pragma once

#include <string>

#include "toolkit/accessibility/Accessible.h"

namespace tk::a11y::msaa {

// The object's ROLE_SYSTEM_ value: a main window's client area is a client, every other window a
// dialog.
long MsaaRole(const Accessible& object);
// Its accName: the model's name, but a combo box with a label is named by the label, as Windows names
// its own, and shows its item as its value.
std::string MsaaName(const Accessible& object);
// Its STATE_SYSTEM_ bits.
long MsaaState(const Accessible& object);

}  // namespace tk::a11y::msaa
