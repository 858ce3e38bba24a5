#pragma once

#include <optional>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/backends/Backend.h"

// What the MSAA objects ask of the forms. Kept apart from the files that include windows.h, whose
// macros would rename the forms' own names.
namespace tk::a11y::msaa {

// The window an object lies in; 0 for the application, or an object that is gone.
WindowHandle WindowOf(const Accessible& object);
// The object's place in its window's client area, in screen pixels at the window's scale.
TRect ClientPlace(const Accessible& object);
// Whether the object is a window's own object (its form).
bool IsWindowObject(const Accessible& object);
// The control with the keyboard focus in the object's window, when that window is the active one.
std::optional<Accessible> FocusIn(const Accessible& windowObject);
// Whether the object's control could take the keyboard focus now, and giving it to it.
bool CanTakeFocus(const Accessible& object);
void TakeFocus(const Accessible& object);

}  // namespace tk::a11y::msaa
