/*
 * Goes to Xlib directly for frame buttons, transient owners, frame-extent notices and the
 * connection's descriptor. The functions that take a window first get its X11 display and window
 * from SDL; where SDL runs on another window system they do nothing, or return 0 or -1. The error
 * handler is process-wide and is installed before SDL opens the display.
 */
#include "toolkit/backends/sdl/X11Window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

namespace tk::x11 {
namespace {

struct NativeWindow {
  Display* display;
  Window window;
};

std::optional<NativeWindow> Native(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version against its own before filling the struct, so it must be set before
  // the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return NativeWindow{info.info.x11.display, info.info.x11.window};
}

// The Motif hints, as window managers read them: five longs, of which we set the first three.
constexpr long kHintsFunctions = 1L << 0;
constexpr long kHintsDecorations = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionMinimize = 1L << 3;
constexpr long kFunctionMaximize = 1L << 4;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorTitle = 1L << 3;
constexpr long kDecorMenu = 1L << 4;
constexpr long kDecorMinimize = 1L << 5;
constexpr long kDecorMaximize = 1L << 6;

XErrorHandler previousHandler = nullptr;

int IgnoreVanishedWindow(Display* display, XErrorEvent* error) {
  // A window can be gone by the time the server handles a request for it; Xlib's default handler
  // would end the process.
  if (error->error_code == BadWindow) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

void TolerateVanishedWindows() {
  const XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindow);
  // On a second call the handler found is this one; storing it would make it call itself without
  // end.
  if (previous != IgnoreVanishedWindow) previousHandler = previous;
}

void SetFrameButtons(SDL_Window* window, bool minimizeBox, bool maximizeBox) {
  const auto native = Native(window);
  if (!native) return;
  // With minimizeBox alone, hints[1] becomes 4 + 32 + 8 = 44.
  long hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionClose,
                   kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  if (minimizeBox) {
    hints[1] |= kFunctionMinimize;
    hints[2] |= kDecorMinimize;
  }
  if (maximizeBox) {
    hints[1] |= kFunctionMaximize;
    hints[2] |= kDecorMaximize;
  }
  const Atom atom = XInternAtom(native->display, "_MOTIF_WM_HINTS", False);
  // Format 32 means an array of C longs to Xlib, even where a long has 64 bits.
  XChangeProperty(native->display, native->window, atom, atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(native->display);
}

void SetTransientFor(SDL_Window* window, SDL_Window* owner) {
  const auto native = Native(window);
  const auto nativeOwner = Native(owner);
  if (!native || !nativeOwner) return;
  XSetTransientForHint(native->display, native->window, nativeOwner->window);
  XFlush(native->display);
}

unsigned long FrameExtentsAtom(SDL_Window* window) {
  const auto native = Native(window);
  return native ? XInternAtom(native->display, "_NET_FRAME_EXTENTS", False) : 0;
}

bool IsPropertyChange(const SDL_SysWMmsg& message, unsigned long atom) {
  // Atom 0 means that none has been obtained, so no message matches.
  if (message.subsystem != SDL_SYSWM_X11 || atom == 0) return false;
  const XEvent& event = message.msg.x11.event;
  return event.type == PropertyNotify && event.xproperty.atom == atom;
}

int ConnectionFd(SDL_Window* window) {
  const auto native = Native(window);
  return native ? ConnectionNumber(native->display) : -1;
}

}  // namespace tk::x11
