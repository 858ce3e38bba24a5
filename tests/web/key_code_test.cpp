#include <gtest/gtest.h>

#include "toolkit/backends/web/KeyCode.h"
#include "toolkit/core/Keys.h"

namespace tk::web {
namespace {

struct KeyCase {
  const char* code;
  const char* key;
  std::uint16_t expected;
};

TEST(KeyCode, FromTheLayoutsLetterElseFromThePlaceOnTheKeyboard) {
  const KeyCase cases[] = {
      {"KeyX", "x", 'X'},
      {"KeyX", "X", 'X'},         // with Shift
      {"KeyQ", "a", 'A'},         // a French layout: the access key is the letter the user sees
      {"KeyA", "\xC3\xA5", 'A'},  // Alt+A on a Mac types a ring: the place decides
      {"Digit1", "!", '1'},
      {"Enter", "Enter", vk::Return},
      {"NumpadEnter", "Enter", vk::Return},
      {"Tab", "Tab", vk::Tab},
      {"Space", " ", vk::Space},
      {"Escape", "Escape", vk::Escape},
      {"ArrowDown", "ArrowDown", vk::Down},
      {"AltLeft", "Alt", vk::Menu},
      {"ShiftRight", "Shift", vk::Shift},
      {"F4", "F4", vk::F4},
      {"F5", "F5", 0},
      {"Semicolon", ";", 0},
      {"", "", 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeyCodeOf(c.code, c.key), c.expected) << c.code << " " << c.key;
}

}  // namespace
}  // namespace tk::web
