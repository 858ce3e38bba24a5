#pragma once

#include <optional>
#include <string>

namespace tk::win32 {

// A window's factor: the override MORVELLO_SCALE, else the window's DPI as Windows reports it (0 when
// it cannot tell, which is factor 1).
int ChooseScale(const std::optional<std::string>& override, unsigned dpi);

}  // namespace tk::win32
