/*
 * Finds DPI values through a chain of fallbacks: a window's own, the system's, the screen device
 * context's, then the default constant. Newer user32 functions are looked up once and kept in
 * function-local statics. A frame that cannot be measured throws instead of falling back.
 */
#include "toolkit/backends/win32/Dpi.h"

#include <windows.h>

#include "toolkit/backends/win32/SystemFailure.h"

namespace tk::win32 {
namespace {

// Looked up at run time, so that the program still starts on systems that lack them.
template <typename Function>
Function* UserFunction(const char* name) {
  // Takes no reference on the module, so there is nothing to release.
  HMODULE user = GetModuleHandleW(L"user32.dll");
  return user ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

unsigned ScreenDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return USER_DEFAULT_SCREEN_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

unsigned SystemDpi() {
  static auto* const forSystem = UserFunction<UINT WINAPI()>("GetDpiForSystem");
  if (forSystem)
    if (const UINT dpi = forSystem()) return dpi;
  return ScreenDpi();
}

unsigned WindowDpi(void* hwnd) {
  static auto* const forWindow = UserFunction<UINT WINAPI(HWND)>("GetDpiForWindow");
  // Zero counts as no answer, as for a handle that is not a window.
  if (forWindow)
    if (const UINT dpi = forWindow(static_cast<HWND>(hwnd))) return dpi;
  return SystemDpi();
}

FrameExtents FrameFor(const WindowStyle& style, unsigned dpi) {
  static auto* const forDpi =
      UserFunction<BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  // Growing an empty client rectangle leaves the frame alone: {-8, -31, 8, 8} gives extents 8, 31,
  // 8, 8.
  RECT r{0, 0, 0, 0};
  const BOOL done = forDpi ? forDpi(&r, style.style, FALSE, style.exStyle, dpi)
                           : AdjustWindowRectEx(&r, style.style, FALSE, style.exStyle);
  if (!done) throw SystemFailure("Cannot measure a window frame");
  return {static_cast<int>(-r.left), static_cast<int>(-r.top), static_cast<int>(r.right),
          static_cast<int>(r.bottom)};
}

}  // namespace tk::win32
