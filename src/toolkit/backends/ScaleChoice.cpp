#include "toolkit/backends/ScaleChoice.h"

#include <charconv>
#include <cmath>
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

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace

int ScaleFromRatio(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) return kMinScale;
  if (ratio >= kMaxScale) return kMaxScale;
  // The nearest whole number with halves going down.
  const int nearest = static_cast<int>(std::ceil(ratio - 0.5));
  return nearest < kMinScale ? kMinScale : nearest;
}

int ScaleFromDpi(double dpi) {
  return ScaleFromRatio(dpi / 96.0);
}

std::optional<int> ScaleOverride(std::string_view text) {
  const auto value = ParseNumber<long long>(text);
  if (!value) return std::nullopt;
  if (*value < kMinScale) return kMinScale;
  if (*value > kMaxScale) return kMaxScale;
  return static_cast<int>(*value);
}

std::optional<std::string> ScaleOverrideFromEnvironment() {
  return Environment("MORVELLO_SCALE");
}

std::optional<double> PositiveNumber(std::string_view text) {
  const auto value = ParseNumber<double>(text);
  if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
  return value;
}

}  // namespace tk
