/*
 * Settles a window's factor; an override that yields no scale falls through to the DPI.
 */
#include "toolkit/backends/win32/WindowScale.h"

#include "toolkit/backends/ScaleChoice.h"

namespace tk::win32 {

int ChooseScale(const std::optional<std::string>& override, unsigned dpi) {
  if (override)
    if (const auto scale = ScaleOverride(*override)) return *scale;
  return dpi == 0 ? kMinScale : ScaleFromDpi(dpi);
}

}  // namespace tk::win32
