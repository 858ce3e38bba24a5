/*
 * Judges from the text of a D-Bus address, and from the file system, whether connecting is worth a
 * try, without opening a connection. The address is split at semicolons into entries, and the
 * first one that may work settles the answer. Unix entries are checked by their parameters, with
 * escapes undone before a path is looked up.
 */
#include "toolkit/accessibility/atspi/BusAddress.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tk::a11y {
namespace {

// Gives -1 for anything but a hex digit, which Unescape() takes as a broken escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value with its %xx escapes undone; nothing for a broken escape.
std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // Both digits must lie inside the value: "%2" at the end is refused, as i + 2 is then past the
    // last character.
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = HexDigit(value[i + 1]);
    const int low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, a slash.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The value of `key` in "key=value,key=value".
std::optional<std::string> Parameter(std::string_view parameters, std::string_view key) {
  while (!parameters.empty()) {
    const auto comma = parameters.find(',');
    const std::string_view pair = parameters.substr(0, comma);
    // Without the npos case, npos + 1 would wrap to 0 and the last pair would be read again for
    // ever.
    parameters = comma == std::string_view::npos ? std::string_view{} : parameters.substr(comma + 1);
    const auto equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == key)
      return Unescape(pair.substr(equals + 1));
  }
  return std::nullopt;
}

bool IsSocket(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool EntryMayBeReachable(std::string_view entry) {
  const auto colon = entry.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view transport = entry.substr(0, colon);
  const std::string_view parameters = entry.substr(colon + 1);
  if (transport != "unix") return !transport.empty();  // tcp, launchd, autolaunch...: only a connect tells
  // A path decides alone: if no socket is there, the other parameters are not tried.
  if (const auto path = Parameter(parameters, "path")) return IsSocket(*path);
  if (Parameter(parameters, "runtime") == "yes") {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && IsSocket(std::string(runtime) + "/bus");
  }
  // An abstract socket has no file to look at.
  return Parameter(parameters, "abstract").has_value();
}

}  // namespace

bool BusMayBeReachable(std::string_view address) {
  while (!address.empty()) {
    const auto semicolon = address.find(';');
    if (EntryMayBeReachable(address.substr(0, semicolon))) return true;
    address = semicolon == std::string_view::npos ? std::string_view{} : address.substr(semicolon + 1);
  }
  return false;
}

}  // namespace tk::a11y
