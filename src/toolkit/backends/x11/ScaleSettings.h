#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/backends/x11/Connection.h"

namespace tk::x11 {

// Xft.dpi from the text of an X root window's RESOURCE_MANAGER property ("name:\tvalue" lines), if set
// to a positive number. A looser entry (Xft*dpi, *dpi) counts when the exact one is missing.
std::optional<double> XftDpi(std::string_view resources);

// What the factor of an X11 window is chosen from; a missing value is one not set.
struct ScaleSettings {
  std::optional<std::string> override;       // MORVELLO_SCALE
  std::optional<std::string> resources;      // the root window's RESOURCE_MANAGER
  std::optional<std::string> gdkScale;       // GDK_SCALE
  std::optional<std::string> qtScaleFactor;  // QT_SCALE_FACTOR
};

// The override, else Xft.dpi, else GDK_SCALE, else QT_SCALE_FACTOR, else 1. A value that is set but
// not usable is passed over.
int ChooseScale(const ScaleSettings& settings);

// The factor of this display: the environment's settings, and the root window's resources unless a
// usable override makes them moot.
int ChooseScale(Connection& connection);

}  // namespace tk::x11
