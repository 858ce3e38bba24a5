#pragma once

#include <string>

namespace tk {

// The program file's name without its folder or extension: the application's title until it sets one.
std::string ProgramName();

}  // namespace tk
