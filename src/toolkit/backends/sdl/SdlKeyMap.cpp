/*
 * Translates SDL key codes and modifier bits into the toolkit's own, keeping no state. The SDL
 * backend uses both functions for key events and the second for mouse events too; a key without a
 * translation produces no toolkit event.
 */
#include "toolkit/backends/sdl/SdlKeyMap.h"

#include <SDL_keyboard.h>

namespace tk {

std::optional<std::uint16_t> VirtualKeyFromSdl(SDL_Keycode key) {
  // SDL numbers the letters consecutively, so the offset carries over: SDLK_c is 2 past SDLK_a and
  // gives 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>('0' + (key - SDLK_0));
  // F5 gives 0x70 + 4 = 0x74; F13 and above end up as no key.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint16_t>(0x70 + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE:
      return vk::Back;
    case SDLK_TAB:
      return vk::Tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return vk::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT:
      return vk::Menu;
    case SDLK_ESCAPE:
      return vk::Escape;
    case SDLK_SPACE:
      return vk::Space;
    case SDLK_PAGEUP:
      return vk::Prior;
    case SDLK_PAGEDOWN:
      return vk::Next;
    case SDLK_END:
      return vk::End;
    case SDLK_HOME:
      return vk::Home;
    case SDLK_LEFT:
      return vk::Left;
    case SDLK_UP:
      return vk::Up;
    case SDLK_RIGHT:
      return vk::Right;
    case SDLK_DOWN:
      return vk::Down;
    default:
      return std::nullopt;
  }
}

TShiftState ShiftStateFromSdl(std::uint16_t modifiers) {
  TShiftState state = 0;
  // Each KMOD mask here holds the left and the right bit, so either key sets the state.
  if (modifiers & KMOD_SHIFT) state |= ssShift;
  if (modifiers & KMOD_CTRL) state |= ssCtrl;
  if (modifiers & KMOD_ALT) state |= ssAlt;
  return state;
}

}  // namespace tk
