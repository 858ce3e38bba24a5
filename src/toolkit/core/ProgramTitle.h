#pragma once

#include <string>
#include <string_view>

namespace tk {

// The title a program takes from the path it was started by: the file name, without ".exe" on any
// platform, so that a Windows build and a Linux build of one program show the same title.
std::string ProgramTitle(std::string_view programPath);

}  // namespace tk
