#include "toolkit/backends/x11/KeyMap.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "toolkit/core/Keys.h"

namespace tk::x11 {

// Left and right modifiers share one virtual key, as do the keypad's navigation keys and their
// main counterparts. Shift+Tab arrives as ISO_Left_Tab and must still count as Tab.
std::optional<std::uint16_t> FixedVirtualKey(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_BackSpace:
      return vk::Back;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return vk::Tab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return vk::Return;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return vk::Shift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return vk::Control;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return vk::Menu;
    case XKB_KEY_Escape:
      return vk::Escape;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
      return vk::Space;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      return vk::Prior;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      return vk::Next;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return vk::End;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return vk::Home;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return vk::Left;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return vk::Up;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return vk::Right;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return vk::Down;
    case XKB_KEY_F4:
      return vk::F4;
    default:
      return std::nullopt;
  }
}

namespace {

std::optional<std::uint16_t> LatinLetter(std::span<const xkb_keysym_t> syms) {
  for (const xkb_keysym_t sym : syms) {
    // A letter's virtual key is its uppercase ASCII code, so both 'q' and 'Q' give 'Q'.
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return static_cast<std::uint16_t>(sym - XKB_KEY_a + 'A');
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return static_cast<std::uint16_t>(sym);
  }
  return std::nullopt;
}

std::optional<std::uint16_t> Digit(std::span<const xkb_keysym_t> syms) {
  for (const xkb_keysym_t sym : syms)
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return static_cast<std::uint16_t>(sym);
  return std::nullopt;
}

// The letters of the US layout by the XKB names of their keys (rows B to D, from the left), which every
// keycode set shares.
constexpr std::string_view kUsRows[] = {"ZXCVBNM", "ASDFGHJKL", "QWERTYUIOP"};

}  // namespace

std::optional<std::uint16_t> UsLetterOfKey(std::string_view keyName) {
  // "AB01": the alphanumeric block, row B, the first key.
  if (keyName.size() != 4 || keyName[0] != 'A' || keyName[1] < 'B' || keyName[1] > 'D') return std::nullopt;
  if (keyName[2] < '0' || keyName[2] > '9' || keyName[3] < '0' || keyName[3] > '9') return std::nullopt;
  const std::string_view row = kUsRows[keyName[1] - 'B'];
  const int column = (keyName[2] - '0') * 10 + (keyName[3] - '0');
  if (column < 1 || column > static_cast<int>(row.size())) return std::nullopt;
  return static_cast<std::uint16_t>(row[column - 1]);
}

// With Russian active and US second, a key giving a Cyrillic letter falls through to the US 'a'
// and yields 'A'. Digits are taken from the active layout alone; a key with neither yields
// nothing.
std::optional<std::uint16_t> CharacterVirtualKey(std::span<const std::span<const xkb_keysym_t>> layouts) {
  if (layouts.empty()) return std::nullopt;
  if (auto letter = LatinLetter(layouts.front())) return letter;
  // A digit key is its digit even where the digit takes Shift (as on French keyboards).
  if (auto digit = Digit(layouts.front())) return digit;
  for (const auto& syms : layouts.subspan(1))
    if (auto letter = LatinLetter(syms)) return letter;
  return std::nullopt;
}

std::optional<std::uint16_t> VirtualKeyOf(const XkbCommon& xkb, xkb_keymap* keymap, xkb_state* state,
                                          xkb_keycode_t keycode) {
  if (auto fixed = FixedVirtualKey(xkb.state_key_get_one_sym(state, keycode))) return fixed;
  const xkb_layout_index_t layouts = xkb.keymap_num_layouts_for_key(keymap, keycode);
  if (layouts == 0) return std::nullopt;
  const xkb_layout_index_t active = xkb.state_key_get_layout(state, keycode);
  // The first two levels of each layout (plain and with Shift), the active layout first.
  std::vector<std::vector<xkb_keysym_t>> symbols;
  std::vector<std::span<const xkb_keysym_t>> views;
  symbols.reserve(layouts + 1);
  const auto add = [&](xkb_layout_index_t layout) {
    std::vector<xkb_keysym_t>& syms = symbols.emplace_back();
    for (xkb_level_index_t level = 0; level < 2; ++level) {
      const xkb_keysym_t* levelSyms = nullptr;
      const int n = xkb.keymap_key_get_syms_by_level(keymap, keycode, layout, level, &levelSyms);
      syms.insert(syms.end(), levelSyms, levelSyms + std::max(n, 0));
    }
  };
  add(active < layouts ? active : 0);
  for (xkb_layout_index_t layout = 0; layout < layouts; ++layout)
    add(layout);
  for (const auto& syms : symbols)
    views.emplace_back(syms);
  if (auto key = CharacterVirtualKey(views)) return key;
  // No layout has a Latin letter here (a Cyrillic layout alone): the key's letter on a US keyboard, as
  // the classic platform keeps its letter keys' virtual keys under any layout.
  const char* name = xkb.keymap_key_get_name(keymap, keycode);
  return name ? UsLetterOfKey(name) : std::nullopt;
}

}  // namespace tk::x11
