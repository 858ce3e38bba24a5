#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk {

// The whole-number factor by which a backend enlarges every window: the toolkit draws at 96 DPI and
// each of its pixels becomes a factor x factor block on the screen.
constexpr int kMinScale = 1;
constexpr int kMaxScale = 4;

// The factor nearest to `ratio`, a half rounding down (1.5 -> 1: a window too big for the screen is
// worse than one a little small), kept within 1..4. Anything but a positive number gives 1.
int ScaleFromRatio(double ratio);
// The same for a resolution in dots per inch, 96 being factor 1.
int ScaleFromDpi(double dpi);

// The override in MORVELLO_SCALE: a whole number, kept within 1..4; nothing for text that is not one.
std::optional<int> ScaleOverride(std::string_view text);

// Xft.dpi from the text of an X root window's RESOURCE_MANAGER property ("name:\tvalue" lines), if set
// to a positive number. A looser entry (Xft*dpi, *dpi) counts when the exact one is missing.
std::optional<double> XftDpi(std::string_view resources);

// What the factor of an X11 window is chosen from; a missing value is one not set.
struct X11ScaleSettings {
  std::optional<std::string> override;       // MORVELLO_SCALE
  std::optional<std::string> resources;      // the root window's RESOURCE_MANAGER
  std::optional<std::string> gdkScale;       // GDK_SCALE
  std::optional<std::string> qtScaleFactor;  // QT_SCALE_FACTOR
};

// The override, else Xft.dpi, else GDK_SCALE, else QT_SCALE_FACTOR, else 1. A value that is set but
// not usable is passed over.
int ChooseX11Scale(const X11ScaleSettings& settings);

// The environment's part of the settings; `resources` is left for the caller, who has the display.
X11ScaleSettings X11ScaleSettingsFromEnvironment();
std::optional<std::string> ScaleOverrideFromEnvironment();

}  // namespace tk
