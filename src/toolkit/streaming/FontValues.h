#pragma once

#include <cstdint>

#include "toolkit/graphics/Font.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

// The values of a description's Font.* properties; each raises EReadError for a value it does not know.
// Font.Charset: DEFAULT_CHARSET or ANSI_CHARSET (0).
int ParseCharset(const PropertyValue& value);
// Font.Style: a set of fsBold, fsItalic, fsUnderline and fsStrikeOut.
TFontStyles ParseFontStyles(const PropertyValue& value);

}  // namespace tk
