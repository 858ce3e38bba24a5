/*
 * Turns the two strings of a browser key event into one virtual-key code. A single letter or digit
 * in the key text decides first; otherwise the physical code is tried as a letter, then as a
 * digit, then against a table of named keys.
 */
#include "toolkit/backends/web/KeyCode.h"

#include <array>
#include <utility>

#include "toolkit/core/Keys.h"

namespace tk::web {

namespace {

std::uint16_t LetterOrDigit(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
  return 0;
}

constexpr std::array<std::pair<std::string_view, std::uint16_t>, 21> kNamedCodes{{
    {"Backspace", vk::Back},
    {"Tab", vk::Tab},
    {"Enter", vk::Return},
    {"NumpadEnter", vk::Return},
    {"ShiftLeft", vk::Shift},
    {"ShiftRight", vk::Shift},
    {"ControlLeft", vk::Control},
    {"ControlRight", vk::Control},
    {"AltLeft", vk::Menu},
    {"AltRight", vk::Menu},
    {"Escape", vk::Escape},
    {"Space", vk::Space},
    {"PageUp", vk::Prior},
    {"PageDown", vk::Next},
    {"End", vk::End},
    {"Home", vk::Home},
    {"ArrowLeft", vk::Left},
    {"ArrowUp", vk::Up},
    {"ArrowRight", vk::Right},
    {"ArrowDown", vk::Down},
    {"F4", vk::F4},
}};

}  // namespace

std::uint16_t KeyCodeOf(std::string_view code, std::string_view key) {
  // The size counts bytes, so punctuation and characters of several UTF-8 bytes go on to the
  // physical code.
  if (key.size() == 1)
    if (const std::uint16_t vk = LetterOrDigit(key[0])) return vk;
  // The exact length keeps the index in range: "KeyQ" gives 'Q'.
  if (code.size() == 4 && code.starts_with("Key")) return LetterOrDigit(code[3]);
  if (code.size() == 6 && code.starts_with("Digit")) return LetterOrDigit(code[5]);
  for (const auto& [name, vk] : kNamedCodes)
    if (name == code) return vk;
  return 0;
}

}  // namespace tk::web
