#pragma once

#include <string>
#include <string_view>

namespace tk::web {

// Appends `text` as a JSON string, for what the program hands the page's script. Control characters,
// which no title or name means to hold, become spaces.
inline void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  out += '"';
}

}  // namespace tk::web
