#pragma once

#include <cstdint>
#include <string_view>

namespace tk::web {

// The virtual-key code of a browser key event: from `key` where it is one letter or digit, so that
// access keys follow the user's layout, else from `code`, the key's place on a US keyboard (Alt
// turns `key` into other characters on some systems). 0 for a key the toolkit has no use for.
std::uint16_t KeyCodeOf(std::string_view code, std::string_view key);

}  // namespace tk::web
