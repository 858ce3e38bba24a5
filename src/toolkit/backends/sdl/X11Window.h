#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

namespace tk::x11 {

// What SDL has no call for: the window manager's buttons and a dialog's owner. Each does nothing when
// the window is not on X11.
void SetFrameButtons(SDL_Window* window, bool minimizeBox, bool maximizeBox);
void SetTransientFor(SDL_Window* window, SDL_Window* owner);

// Windows vanish between a request and its answer: the window manager destroys its frame around a
// window being hidden, and SDL wakes a waiting loop by sending an event to a window that may be gone
// by then. Xlib's default handler turns the BadWindow that follows into exit(1); this one ignores it
// and passes every other error on.
void TolerateVanishedWindows();

// The atom of _NET_FRAME_EXTENTS on the window's display, or 0 when the window is not on X11.
unsigned long FrameExtentsAtom(SDL_Window* window);

// The descriptor of the window's X connection, or -1 when the window is not on X11.
int ConnectionFd(SDL_Window* window);

// Whether a window-system message is a change of the given property.
bool IsPropertyChange(const SDL_SysWMmsg& message, unsigned long atom);

}  // namespace tk::x11
