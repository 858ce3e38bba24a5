#pragma once

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace tk::x11 {

// libxkbcommon and its X11 part, loaded when the first keymap is compiled rather than with the
// program: a start that has not seen a key yet maps neither. The calls the backend makes, by name.
struct XkbCommon {
  decltype(&::xkb_context_new) context_new;
  decltype(&::xkb_context_unref) context_unref;
  decltype(&::xkb_keymap_unref) keymap_unref;
  decltype(&::xkb_keymap_num_layouts_for_key) keymap_num_layouts_for_key;
  decltype(&::xkb_keymap_key_get_syms_by_level) keymap_key_get_syms_by_level;
  decltype(&::xkb_keymap_key_get_name) keymap_key_get_name;
  decltype(&::xkb_state_unref) state_unref;
  decltype(&::xkb_state_update_mask) state_update_mask;
  decltype(&::xkb_state_key_get_one_sym) state_key_get_one_sym;
  decltype(&::xkb_state_key_get_layout) state_key_get_layout;
  decltype(&::xkb_state_key_get_utf8) state_key_get_utf8;
  decltype(&::xkb_keysym_get_name) keysym_get_name;
  decltype(&::xkb_x11_get_core_keyboard_device_id) x11_get_core_keyboard_device_id;
  decltype(&::xkb_x11_keymap_new_from_device) x11_keymap_new_from_device;
  decltype(&::xkb_x11_state_new_from_device) x11_state_new_from_device;

  // Loaded once and kept; nothing where a library or one of its calls is missing.
  static const XkbCommon* Load();
};

}  // namespace tk::x11
