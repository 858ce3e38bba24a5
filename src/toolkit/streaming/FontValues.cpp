#include "toolkit/streaming/FontValues.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "toolkit/core/Exception.h"

namespace tk {

int ParseCharset(const PropertyValue& value) {
  const std::string& name = value.AsIdent();
  if (name == "DEFAULT_CHARSET") return DEFAULT_CHARSET;
  if (name == "ANSI_CHARSET") return 0;
  throw EReadError("invalid value " + name);
}

TFontStyles ParseFontStyles(const PropertyValue& value) {
  static const std::pair<const char*, TFontStyles> kStyles[] = {
      {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
  TFontStyles style = 0;
  for (const std::string& name : value.AsIdentSet()) {
    auto it =
        std::find_if(std::begin(kStyles), std::end(kStyles), [&](const auto& s) { return name == s.first; });
    if (it == std::end(kStyles)) throw EReadError("invalid value " + name);
    style |= it->second;
  }
  return style;
}

}  // namespace tk
