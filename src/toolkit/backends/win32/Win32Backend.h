#pragma once

#include <memory>
#include <string>

#include "toolkit/backends/Backend.h"

namespace tk {

// Native windows through the Win32 API. Raises EBackendFailure when the window class or the wait timer
// cannot be made.
std::unique_ptr<Backend> CreateWin32Backend();

// The system's own error box, for a failure that leaves no window of ours to show it in.
void ShowSystemErrorBox(const std::string& caption, const std::string& text);
// The running program's file name without ".exe": its title before it sets one.
std::string ProgramFileTitle();

}  // namespace tk
