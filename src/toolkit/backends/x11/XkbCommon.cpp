#include "toolkit/backends/x11/XkbCommon.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

namespace tk::x11 {
namespace {

// A library that is missing gives nothing; one that is there but cannot be mapped means the address
// space is full, which the program reports as any other shortage of memory.
void* Open(const char* name) {
  void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    if (why && !std::strstr(why, "cannot open shared object file")) throw std::bad_alloc();
  }
  return library;
}

template <class F>
bool Bind(void* library, const char* name, F& slot) {
  slot = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  return slot != nullptr;
}

const XkbCommon* LoadTable() {
  // Kept for the life of the process: keymaps and states made by them live until the end.
  void* common = Open("libxkbcommon.so.0");
  void* x11 = Open("libxkbcommon-x11.so.0");
  static XkbCommon table;
  XkbCommon& t = table;
  const bool complete = Bind(common, "xkb_context_new", t.context_new) &&
                        Bind(common, "xkb_context_unref", t.context_unref) &&
                        Bind(common, "xkb_keymap_unref", t.keymap_unref) &&
                        Bind(common, "xkb_keymap_num_layouts_for_key", t.keymap_num_layouts_for_key) &&
                        Bind(common, "xkb_keymap_key_get_syms_by_level", t.keymap_key_get_syms_by_level) &&
                        Bind(common, "xkb_keymap_key_get_name", t.keymap_key_get_name) &&
                        Bind(common, "xkb_state_unref", t.state_unref) &&
                        Bind(common, "xkb_state_update_mask", t.state_update_mask) &&
                        Bind(common, "xkb_state_key_get_one_sym", t.state_key_get_one_sym) &&
                        Bind(common, "xkb_state_key_get_layout", t.state_key_get_layout) &&
                        Bind(common, "xkb_state_key_get_utf8", t.state_key_get_utf8) &&
                        Bind(common, "xkb_keysym_get_name", t.keysym_get_name) &&
                        Bind(x11, "xkb_x11_get_core_keyboard_device_id", t.x11_get_core_keyboard_device_id) &&
                        Bind(x11, "xkb_x11_keymap_new_from_device", t.x11_keymap_new_from_device) &&
                        Bind(x11, "xkb_x11_state_new_from_device", t.x11_state_new_from_device);
  if (complete) return &table;
  if (x11) dlclose(x11);
  if (common) dlclose(common);
  return nullptr;
}

}  // namespace

const XkbCommon* XkbCommon::Load() {
  static const XkbCommon* table = LoadTable();
  return table;
}

}  // namespace tk::x11
