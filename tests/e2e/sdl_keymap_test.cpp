/*
 * Checks how SDL key codes and modifier bits become the toolkit's virtual keys and shift states,
 * and how creating the backend fails without a display. The mapping tests only pass constants to
 * functions. The last test changes the process environment before it creates the backend, and
 * those settings stay for whatever runs later in the process.
 */
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include <cstdlib>

#include "toolkit/backends/sdl/SdlBackend.h"
#include "toolkit/backends/sdl/SdlKeyMap.h"
#include "toolkit/core/Exception.h"

namespace tk {
namespace {

TEST(SdlKeyMap, KeysMapToTheirVirtualKeys) {
  struct Case {
    SDL_Keycode sdl;
    std::optional<std::uint16_t> vk;
  };
  // SDL codes letters in lower case, so SDLK_a (97) has to come out as 'A' (65). std::nullopt
  // marks keys that get no virtual key.
  const Case cases[] = {
      {SDLK_a, 'A'},
      {SDLK_m, 'M'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_RETURN, vk::Return},
      {SDLK_KP_ENTER, vk::Return},
      {SDLK_TAB, vk::Tab},
      {SDLK_SPACE, vk::Space},
      {SDLK_ESCAPE, vk::Escape},
      {SDLK_LEFT, vk::Left},
      {SDLK_UP, vk::Up},
      {SDLK_RIGHT, vk::Right},
      {SDLK_DOWN, vk::Down},
      {SDLK_LSHIFT, vk::Shift},
      {SDLK_RCTRL, vk::Control},
      {SDLK_LALT, vk::Menu},
      {SDLK_F4, vk::F4},
      {SDLK_F1, 0x70},
      {SDLK_BACKSPACE, vk::Back},
      {SDLK_HOME, vk::Home},
      {SDLK_PAGEDOWN, vk::Next},
      {SDLK_CAPSLOCK, std::nullopt},
      {SDLK_KP_5, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
  }
}

TEST(SdlKeyMap, EitherSideOfAModifierCounts) {
  EXPECT_EQ(ShiftStateFromSdl(KMOD_NONE), 0);
  EXPECT_EQ(ShiftStateFromSdl(KMOD_LSHIFT), ssShift);
  // Lock bits must not reach the result: with Num Lock on, the right Shift still gives ssShift
  // alone.
  EXPECT_EQ(ShiftStateFromSdl(KMOD_RSHIFT | KMOD_NUM), ssShift);
  EXPECT_EQ(ShiftStateFromSdl(KMOD_RCTRL), ssCtrl);
  EXPECT_EQ(ShiftStateFromSdl(KMOD_LALT | KMOD_CAPS), ssAlt);
  EXPECT_EQ(ShiftStateFromSdl(KMOD_LSHIFT | KMOD_RCTRL | KMOD_RALT), ssShift | ssCtrl | ssAlt);
}

TEST(SdlBackend, NoDisplayIsAClearError) {
  setenv("DISPLAY", ":4095", 1);
  unsetenv("WAYLAND_DISPLAY");
  // Naming the x11 driver keeps SDL from falling back to another one that could start without a
  // display.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  try {
    CreateSdlBackend();
    FAIL() << "a backend without a display";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("Cannot open a display"), std::string::npos) << e.Message();
  }
}

}  // namespace
}  // namespace tk
