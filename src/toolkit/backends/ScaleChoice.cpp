#include "toolkit/backends/ScaleChoice.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace tk {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole text as a number, or nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  text = Trim(text);
  if constexpr (std::is_floating_point_v<Number>) {
    // Not every C++ library has from_chars for floating point (Emscripten's has not); strtod reads
    // what it reads in the "C" locale the program keeps, less the signs and hex forms it adds.
    if (text.empty() || text.front() == '+' || text.find_first_of("xX") != std::string_view::npos)
      return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const Number value = static_cast<Number>(std::strtod(copy.c_str(), &end));
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
  } else {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
}

// Comparisons and casts only, so that the program needs no maths library for them.
bool IsFinite(double value) {
  return value - value == 0;  // NaN and the infinities give NaN
}

bool IsWhole(double value) {
  if (!IsFinite(value)) return false;
  // Past 2^53 every double is a whole number, and past 2^63 none fits the cast below.
  constexpr double kAllWhole = 9007199254740992.0;
  if (value >= kAllWhole || value <= -kAllWhole) return true;
  return static_cast<double>(static_cast<long long>(value)) == value;
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace

int ScaleFromRatio(double ratio) {
  if (!IsFinite(ratio) || ratio <= 0) return kMinScale;
  if (ratio >= kMaxScale) return kMaxScale;
  // The nearest whole number with halves going down.
  const int below = static_cast<int>(ratio);
  const int nearest = ratio - below > 0.5 ? below + 1 : below;
  return nearest < kMinScale ? kMinScale : nearest;
}

// 144 DPI is a ratio of 1.5 and stays at 1; 192 DPI gives 2.
int ScaleFromDpi(double dpi) {
  return ScaleFromRatio(dpi / 96.0);
}

std::optional<int> ScaleOverride(std::string_view text) {
  // Read as a double, so that a whole number of any size or notation (1e23, 2.0) counts.
  const auto value = ParseNumber<double>(text);
  if (!value || !IsWhole(*value)) return std::nullopt;
  if (*value < kMinScale) return kMinScale;
  if (*value > kMaxScale) return kMaxScale;
  return static_cast<int>(*value);
}

std::optional<std::string> ScaleOverrideFromEnvironment() {
  return Environment("MORVELLO_SCALE");
}

std::optional<double> PositiveNumber(std::string_view text) {
  const auto value = ParseNumber<double>(text);
  if (!value || !IsFinite(*value) || *value <= 0) return std::nullopt;
  return value;
}

}  // namespace tk
