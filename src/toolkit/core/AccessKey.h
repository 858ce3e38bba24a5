#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// A caption as it shows: "&x" shows x, underlined, and makes it an access key; "&&" shows one
// ampersand; an ampersand at the very end shows nothing.
struct AccessKeyText {
  std::string shown;
  std::vector<std::size_t> marked;  // byte offsets in `shown` of the characters that followed an '&'
};

AccessKeyText ParseAccessKeys(std::string_view caption);
// The first marked character, in upper case; 0 when the caption has none.
char AccessKeyOf(std::string_view caption);

}  // namespace tk
