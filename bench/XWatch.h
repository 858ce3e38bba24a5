#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Watches the X server for what the measured programs put on screen, without touching them: every
// top-level window gets a damage record as soon as it is created, so the moment the server takes a
// program's first pixels is seen from outside, the same way for every program.
class XWatch {
 public:
  // Connects to $DISPLAY; raises std::runtime_error when there is no display or no damage extension.
  XWatch();
  ~XWatch();
  XWatch(const XWatch&) = delete;
  XWatch& operator=(const XWatch&) = delete;

  // Waits until a window manager has claimed the screen and maps new windows.
  bool WaitForWindowManager(Clock::time_point deadline);

  // Handles X events until `until`, then returns.
  void Pump(Clock::time_point until);

  // The first time a window of `pid` showed the program's own pixels (no row of the three it looks at
  // uniform, which the server's background fill of a new window is), waiting for it until `deadline`.
  std::optional<Clock::time_point> WaitFirstFrame(pid_t pid, Clock::time_point deadline);
  // The window of `pid` that was drawn first: its main window.
  std::optional<Window> FirstDrawnWindow(pid_t pid) const;
  // The last time pixels reached a window of `pid`.
  std::optional<Clock::time_point> LastFrame(pid_t pid) const;
  // Every time pixels reached `window` from `from` on.
  std::vector<Clock::time_point> Frames(Window window, Clock::time_point from) const;

  // Returns once no pixels reached a window of `pid` for `quiet`, counting from `from`, or at
  // `deadline`; true when it went quiet.
  bool WaitQuiet(pid_t pid, Clock::time_point from, Clock::duration quiet, Clock::time_point deadline);

  // When the server told of the window's creation.
  std::optional<Clock::time_point> CreatedAt(Window window) const;

  // Sends the window a press and a release of the key of `keysym`, as the server would deliver them to
  // the focused window; the moment they went out.
  Clock::time_point SendKey(Window window, unsigned long keysym);

  // Asks the window to close as its close box would.
  void RequestClose(Window window);

 private:
  struct Tracked {
    Damage damage = 0;
    std::optional<pid_t> pid;  // from _NET_WM_PID, read at the first damage
    std::optional<Clock::time_point> created;
    std::optional<Clock::time_point> firstDrawn;
    std::optional<Clock::time_point> lastDrawn;
    std::vector<Clock::time_point> drawn;
  };

  bool WaitUntilWindowsAreMapped(Clock::time_point deadline);
  void Handle(const XEvent& event, Clock::time_point when);
  void Track(Window window, Clock::time_point when);
  bool ShowsOwnPixels(Window window);
  pid_t OwnerOf(Window window);
  bool WaitReadable(Clock::time_point deadline);

  Display* display_ = nullptr;
  Window root_ = 0;
  int damageEvent_ = 0;
  Atom wmPid_ = 0;
  Atom wmProtocols_ = 0;
  Atom wmDelete_ = 0;
  Atom wmCheck_ = 0;
  std::map<Window, Tracked> windows_;
};

}  // namespace bench
