/*
 * Picks the integer scale of this display from the first usable of several settings. The overload
 * taking a connection gathers the environment's values and, if needed, the root window's resource
 * text, then hands them to the overload that only decides. That one parses each value in turn and
 * moves on when one can't be used, ending at kMinScale.
 */
#include "toolkit/backends/x11/ScaleSettings.h"

#include <cstdlib>
#include <iterator>

#include "toolkit/backends/ScaleChoice.h"

namespace tk::x11 {
namespace {

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// A resource's name without the blanks around it.
std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // Both positions are inclusive, hence the + 1: for " Xft.dpi\t" they are 1 and 7, which gives 7
  // characters.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  // Tighter names win, as the resource manager matches them; among equals the last line.
  constexpr std::string_view kNames[] = {"Xft.dpi", "Xft*dpi", "*.dpi", "*dpi"};
  std::optional<double> found;
  // One past the last rank, so that any listed name can be the first match.
  std::size_t foundRank = std::size(kNames);
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    // Ranks looser than the one found are not tried, while an equal rank may replace it. With
    // "*dpi: 120", "Xft.dpi: 96", "*dpi: 144" in that order, 96 replaces 120 and the last line is
    // passed over.
    for (std::size_t rank = 0; rank < std::size(kNames) && rank <= foundRank; ++rank) {
      if (name != kNames[rank]) continue;
      // An unusable value leaves both the earlier find and its rank alone, so a looser entry can
      // still count.
      if (const auto dpi = PositiveNumber(line.substr(colon + 1))) {
        found = dpi;
        foundRank = rank;
      }
      break;
    }
  }
  return found;
}

int ChooseScale(const ScaleSettings& settings) {
  if (settings.override)
    if (const auto scale = ScaleOverride(*settings.override)) return *scale;
  if (settings.resources)
    if (const auto dpi = XftDpi(*settings.resources)) return ScaleFromDpi(*dpi);
  for (const auto& factor : {settings.gdkScale, settings.qtScaleFactor})
    if (factor)
      if (const auto ratio = PositiveNumber(*factor)) return ScaleFromRatio(*ratio);
  return kMinScale;
}

int ChooseScale(Connection& connection) {
  ScaleSettings settings;
  settings.override = ScaleOverrideFromEnvironment();
  settings.gdkScale = Environment("GDK_SCALE");
  settings.qtScaleFactor = Environment("QT_SCALE_FACTOR");
  // An override that is set but unusable still needs the resources, since the choice then falls
  // through to them.
  if (!settings.override || !ScaleOverride(*settings.override))
    settings.resources = connection.TakeResources();
  return ChooseScale(settings);
}

}  // namespace tk::x11
