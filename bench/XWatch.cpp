/*
 * Keeps a record of every top-level window created while it is connected, with the times at which
 * the X server reported drawing in it. Pump takes events off the connection and stamps them,
 * Handle enters them in windows_, and the queries only read that map, so they know nothing newer
 * than the last pump. The waiting methods alternate between pumping and sleeping in WaitReadable
 * until their condition or the deadline is met. Requests about windows that have vanished fail
 * quietly through the error handler.
 */
#include "XWatch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <stdexcept>

namespace bench {
namespace {

// Windows come and go under us (menus, frames, the programs themselves): an error about a window
// that is already gone is no reason to stop measuring.
int IgnoreErrors(Display*, XErrorEvent*) {
  // Xlib ignores the value; what counts is returning at all, since its default handler ends the
  // process.
  return 0;
}

}  // namespace

XWatch::XWatch() {
  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("cannot open the X display");
  // The handler holds for the whole process, not just for this display.
  XSetErrorHandler(&IgnoreErrors);
  int damageError = 0;
  if (!XDamageQueryExtension(display_, &damageEvent_, &damageError)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the X server has no DAMAGE extension");
  }
  root_ = DefaultRootWindow(display_);
  wmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
  wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  wmCheck_ = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  // The first mask reports new top-level windows; the second wakes WaitForWindowManager when the
  // manager sets its property on the root.
  XSelectInput(display_, root_, SubstructureNotifyMask | PropertyChangeMask);
  // Once this returns the server has the selection, so a window created from now on is reported.
  XSync(display_, False);
}

XWatch::~XWatch() {
  for (auto& [window, tracked] : windows_)
    XDamageDestroy(display_, tracked.damage);
  XCloseDisplay(display_);
}

bool XWatch::WaitForWindowManager(Clock::time_point deadline) {
  for (;;) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display_, root_, wmCheck_, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    if (found) break;
    // Reading the property may have pulled events into Xlib's queue; WaitReadable looks there
    // before it sleeps, so none of them is slept through.
    if (!WaitReadable(deadline)) return false;
    Pump(Clock::now());
  }
  return WaitUntilWindowsAreMapped(deadline);
}

// openbox claims the screen before it handles map requests, and drops one that comes too early; a
// program whose first map is dropped waits for ever. So a window of our own must be shown first,
// asking again until the manager maps it.
bool XWatch::WaitUntilWindowsAreMapped(Clock::time_point deadline) {
  const Window probe = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, probe, StructureNotifyMask);
  bool mapped = false;
  while (!mapped && Clock::now() < deadline) {
    XMapWindow(display_, probe);
    XFlush(display_);
    // Each request gets up to 500 ms to be answered before the next one, less when the deadline is
    // nearer.
    const Clock::time_point retry = std::min(deadline, Clock::now() + std::chrono::milliseconds(500));
    while (!mapped && WaitReadable(retry)) {
      XEvent event;
      XNextEvent(display_, &event);
      mapped = event.type == MapNotify && event.xmap.window == probe;
      // Events of other windows are still recorded here, as they cannot be read a second time.
      if (!mapped) Handle(event, Clock::now());
    }
    if (!mapped) XUnmapWindow(display_, probe);
  }
  XDestroyWindow(display_, probe);
  XSync(display_, False);
  return mapped;
}

// Handles what has arrived, then sleeps for more until the given time. A time that has already
// come means one pass without blocking, which is how the waiting methods use Pump(Clock::now()).
void XWatch::Pump(Clock::time_point until) {
  for (;;) {
    // Every event of one read from the socket arrived together.
    for (int queued = XPending(display_); queued > 0; queued = XPending(display_)) {
      // One stamp for the whole batch, taken before handling: Handle makes round trips to the
      // server, and these would otherwise make the later events look late.
      const Clock::time_point arrived = Clock::now();
      for (; queued > 0; --queued) {
        XEvent event;
        XNextEvent(display_, &event);
        Handle(event, arrived);
      }
    }
    if (Clock::now() >= until || !WaitReadable(until)) return;
  }
}

std::optional<Clock::time_point> XWatch::WaitFirstFrame(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    Pump(Clock::now());
    // The lookup cannot fail, as no event is handled between finding the window and reading its
    // record.
    if (const auto first = FirstDrawnWindow(pid)) return windows_.at(*first).firstDrawn;
    if (!WaitReadable(deadline)) return std::nullopt;
  }
}

std::optional<Window> XWatch::FirstDrawnWindow(pid_t pid) const {
  std::optional<Window> first;
  std::optional<Clock::time_point> when;
  for (const auto& [window, tracked] : windows_) {
    // A window whose owner has not been read yet has an empty pid, which is unequal to every pid.
    if (tracked.pid != pid || !tracked.firstDrawn) continue;
    if (!when || *tracked.firstDrawn < *when) {
      first = window;
      when = tracked.firstDrawn;
    }
  }
  return first;
}

// Counts any damage, the background fill included, so it can have a value while WaitFirstFrame is
// still waiting. Windows that were destroyed no longer take part.
std::optional<Clock::time_point> XWatch::LastFrame(pid_t pid) const {
  std::optional<Clock::time_point> last;
  for (const auto& [window, tracked] : windows_) {
    if (tracked.pid == pid && tracked.lastDrawn && (!last || *tracked.lastDrawn > *last))
      last = tracked.lastDrawn;
  }
  return last;
}

std::vector<Clock::time_point> XWatch::Frames(Window window, Clock::time_point from) const {
  std::vector<Clock::time_point> frames;
  const auto it = windows_.find(window);
  if (it == windows_.end()) return frames;
  for (const Clock::time_point when : it->second.drawn)
    if (when >= from) frames.push_back(when);
  return frames;
}

bool XWatch::WaitQuiet(pid_t pid, Clock::time_point from, Clock::duration quiet, Clock::time_point deadline) {
  for (;;) {
    Pump(Clock::now());
    const auto last = LastFrame(pid);
    // The quiet span starts at the later of `from` and the last frame. With `from` at 0 ms, a
    // frame at 150 and 200 of quiet, calm is at 350; a frame during the pump below moves it on in
    // the next round.
    const Clock::time_point calm = (last && *last > from ? *last : from) + quiet;
    if (Clock::now() >= calm) return true;
    if (Clock::now() >= deadline) return false;
    Pump(std::min(calm, deadline));
  }
}

Clock::time_point XWatch::SendKey(Window window, unsigned long keysym) {
  XEvent event{};
  event.xkey.display = display_;
  event.xkey.window = window;
  event.xkey.root = root_;
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display_, keysym);
  // Press and release share the other fields, so only the type changes between the two sends.
  event.xkey.type = KeyPress;
  XSendEvent(display_, window, True, KeyPressMask, &event);
  event.xkey.type = KeyRelease;
  XSendEvent(display_, window, True, KeyReleaseMask, &event);
  XFlush(display_);
  // Taken after the flush, when the events have left Xlib's buffer.
  return Clock::now();
}

void XWatch::RequestClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = wmProtocols_;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(wmDelete_);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. It is only a
  // request: nothing here waits for the window to go.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void XWatch::Handle(const XEvent& event, Clock::time_point when) {
  if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
    Track(event.xcreatewindow.window, when);

  } else if (event.type == DestroyNotify) {
    // The end of a window can be reported twice, through the root and through the window itself;
    // the second report finds no entry.
    const auto it = windows_.find(event.xdestroywindow.window);
    if (it == windows_.end()) return;
    XDamageDestroy(display_, it->second.damage);
    windows_.erase(it);
  } else if (event.type == damageEvent_ + XDamageNotify) {
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // The record reports only when it goes from empty to damaged, so it must be emptied for the
    // next frame to be reported. Doing so before the pixels are read means that drawing during the
    // read raises a new event.
    XDamageSubtract(display_, damage.damage, None, None);
    const auto it = windows_.find(damage.drawable);
    if (it == windows_.end()) return;
    // Asked once for each window: a missing property is kept as -1 and not looked up again.
    if (!it->second.pid) it->second.pid = OwnerOf(damage.drawable);
    // The pixels are read only until the first success, so later frames are spared the cost. The
    // time is that of the event, not of the reading.
    if (!it->second.firstDrawn && ShowsOwnPixels(damage.drawable)) it->second.firstDrawn = when;
    it->second.lastDrawn = when;
    it->second.drawn.push_back(when);
  }
}

std::optional<Clock::time_point> XWatch::CreatedAt(Window window) const {
  const auto it = windows_.find(window);
  if (it == windows_.end()) return std::nullopt;
  return it->second.created;
}

// Three rows across the window, none of one colour: a mapped window's background fill comes first and
// is uniform, and would flatter a program that has a background pixel.
bool XWatch::ShowsOwnPixels(Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
    return false;
  const int width = attributes.width;
  const int height = attributes.height;
  // A single pixel is always uniform, and from a height of 4 the three rows differ: 1, 2 and 3. A
  // height of 345 gives rows 86, 172 and 258.
  if (width < 2 || height < 4) return false;
  for (const int row : {height / 4, height / 2, height * 3 / 4}) {
    XImage* image = XGetImage(display_, window, 0, row, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    // The window may have gone or lie partly off the screen; the next damage brings another try.
    if (!image) return false;
    bool uniform = true;
    const unsigned long first = XGetPixel(image, 0, 0);
    for (int x = 1; x < width && uniform; ++x)
      uniform = XGetPixel(image, x, 0) == first;
    XDestroyImage(image);
    if (uniform) return false;
  }
  return true;
}

void XWatch::Track(Window window, Clock::time_point when) {
  // A new client may get the ids of one that has gone, so whatever was known of the id is dropped.
  const auto old = windows_.find(window);
  if (old != windows_.end()) XDamageDestroy(display_, old->second.damage);
  Tracked& tracked = windows_[window] = Tracked{};
  tracked.created = when;
  // Made at once on creation, so that the window's first drawing is caught.
  tracked.damage = XDamageCreate(display_, window, XDamageReportNonEmpty);
  // Once the window manager has adopted it, its end is no longer reported to the root.
  XSelectInput(display_, window, StructureNotifyMask);
  XFlush(display_);
}

pid_t XWatch::OwnerOf(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  pid_t pid = -1;
  if (XGetWindowProperty(display_, window, wmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      count == 1 && format == 32) {
    // Xlib hands out 32-bit property items as longs, whatever the size of a long, so the value
    // must be read as one.
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return pid;
}

bool XWatch::WaitReadable(Clock::time_point deadline) {
  if (XPending(display_) > 0) return true;
  // Rounded up, so that a remainder of 0.3 ms sleeps 1 ms and is not taken for a deadline already
  // reached.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd fd{ConnectionNumber(display_), POLLIN, 0};
  return poll(&fd, 1, static_cast<int>(left)) > 0;
}

}  // namespace bench
