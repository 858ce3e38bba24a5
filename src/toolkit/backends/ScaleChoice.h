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

// The override in MORVELLO_SCALE: a whole number in any notation (3, 3.0, 1e23), kept within 1..4;
// nothing for text that is not one.
std::optional<int> ScaleOverride(std::string_view text);

// MORVELLO_SCALE as set, or nothing.
std::optional<std::string> ScaleOverrideFromEnvironment();

// A positive, finite number that is the whole text but for blanks around it; nothing otherwise. What
// a desktop's settings of resolution and factor are read with.
std::optional<double> PositiveNumber(std::string_view text);

}  // namespace tk
