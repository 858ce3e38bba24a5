#include "toolkit/backends/x11/KeyMap.h"

#include "toolkit/core/Keys.h"

namespace tk::x11 {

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

}  // namespace

std::optional<std::uint16_t> CharacterVirtualKey(std::span<const std::span<const xkb_keysym_t>> layouts) {
  if (layouts.empty()) return std::nullopt;
  if (auto letter = LatinLetter(layouts.front())) return letter;
  // A digit key is its digit even where the digit takes Shift (as on French keyboards).
  if (auto digit = Digit(layouts.front())) return digit;
  for (const auto& syms : layouts.subspan(1))
    if (auto letter = LatinLetter(syms)) return letter;
  return std::nullopt;
}

}  // namespace tk::x11
