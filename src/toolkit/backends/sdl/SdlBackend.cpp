#include "toolkit/backends/sdl/SdlBackend.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "toolkit/backends/sdl/SdlKeyMap.h"
#include "toolkit/backends/sdl/X11Window.h"
#include "toolkit/core/Exception.h"

namespace tk {
namespace {

Exception SdlError(const std::string& what) {
  return Exception(what + ": " + SDL_GetError());
}

// SDL keeps its own copy of the pixels, so the surface may be freed at once.
void SetIcon(SDL_Window* window, const ImageData& icon) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) throw SdlError("Cannot create the window icon");
  for (int y = 0; y < icon.height; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < icon.width; ++x) {
      row[x] = icon.TransparentAt(x, y) ? 0 : 0xFF000000u | icon.ColorAt(x, y);
    }
  }
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// Returns when the descriptor has input or the span has passed; a signal only ends the wait early.
void WaitReadable(int fd, std::chrono::nanoseconds span) {
  pollfd input{fd, POLLIN, 0};
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  const timespec timeout{static_cast<time_t>(seconds.count()), static_cast<long>((span - seconds).count())};
  ppoll(&input, 1, &timeout, nullptr);
}

std::optional<TMouseButton> MouseButtonFromSdl(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT:
      return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

class SdlBackend final : public Backend {
 public:
  SdlBackend() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // We present a software framebuffer; the OpenGL probe would cost threads and memory for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that activates a window is a click on it too, as users of desktop programs expect.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Before SDL, which chains to the handler it finds and puts it back when it quits.
    x11::TolerateVanishedWindows();
    // Video alone: joysticks and sensors would wake the loop every few seconds.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      const Exception error = SdlError("Cannot open a display");
      SDL_Quit();
      throw error;
    }
    SDL_StopTextInput();
    // The frame extents change without an SDL event; the window system's own message is the cue.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SetEventFilter(&SdlBackend::Filter, this);
  }

  ~SdlBackend() override {
    SDL_SetEventFilter(nullptr, nullptr);
    // Owned windows were made after their owners: take them down first.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      SDL_DestroyWindow(it->second.sdl);
    // All of SDL, so that its D-Bus connection goes too.
    SDL_Quit();
  }

  TSize ScreenSize() override {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) throw SdlError("Cannot read the screen size");
    return {bounds.w, bounds.h};
  }

  WindowHandle CreateWindow(const WindowDesc& desc) override {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.kind != WindowKind::Main) flags |= SDL_WINDOW_SKIP_TASKBAR;
    SDL_Window* sdl = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       desc.clientWidth, desc.clientHeight, flags);
    if (!sdl) throw SdlError("Cannot create the window \"" + desc.title + "\"");
    const WindowHandle handle = SDL_GetWindowID(sdl);
    windows_[handle].sdl = sdl;
    if (desc.icon && !desc.icon->IsEmpty()) SetIcon(sdl, *desc.icon);
    x11::SetFrameButtons(sdl, desc.minimizeBox, desc.maximizeBox);
    if (desc.owner != 0) {
      SDL_Window* owner = Find(desc.owner).sdl;
      if (desc.kind == WindowKind::MessageBox) {
        SDL_SetWindowModalFor(sdl, owner);
      } else if (desc.kind == WindowKind::Dialog) {
        x11::SetTransientFor(sdl, owner);
      }
    }
    if (frameExtentsAtom_ == 0) frameExtentsAtom_ = x11::FrameExtentsAtom(sdl);
    if (connection_ < 0) connection_ = x11::ConnectionFd(sdl);
    return handle;
  }

  void DestroyWindow(WindowHandle window) override {
    SDL_DestroyWindow(Find(window).sdl);
    windows_.erase(window);
    std::erase_if(pending_, [window](const BackendEvent& e) { return e.window == window; });
  }

  void ShowWindow(WindowHandle window) override {
    SDL_ShowWindow(Find(window).sdl);
    QueueFrameChanges();
  }

  void HideWindow(WindowHandle window) override { SDL_HideWindow(Find(window).sdl); }

  void ActivateWindow(WindowHandle window) override { SDL_RaiseWindow(Find(window).sdl); }

  // X11 has no disabled windows; input to them is dropped here, as a disabled native window would.
  void SetWindowEnabled(WindowHandle window, bool enabled) override { Find(window).enabled = enabled; }

  void SetWindowTitle(WindowHandle window, const std::string& title) override {
    SDL_SetWindowTitle(Find(window).sdl, title.c_str());
  }

  // SDL places the client area; the toolkit speaks of the frame's top-left.
  void MoveWindow(WindowHandle window, TPoint outerTopLeft) override {
    Window& w = Find(window);
    w.lastOuter = outerTopLeft;
    SDL_SetWindowPosition(w.sdl, outerTopLeft.x + w.frame.left, outerTopLeft.y + w.frame.top);
  }

  TPoint WindowPosition(WindowHandle window) override {
    Window& w = Find(window);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(w.sdl, &x, &y);
    return {x - w.frame.left, y - w.frame.top};
  }

  FrameExtents WindowFrame(WindowHandle window) override { return Find(window).frame; }

  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override {
    Window& w = Find(window);
    if (!w.surface) w.surface = SDL_GetWindowSurface(w.sdl);
    if (!w.surface) throw SdlError("Cannot draw into the window");
    const TRect bounds = pixels.Bounds().Intersect({0, 0, w.surface->w, w.surface->h});
    rects_.clear();
    for (const TRect& r : dirty) {
      const TRect clipped = r.Intersect(bounds);
      if (clipped.IsEmpty()) continue;
      auto* target = static_cast<std::uint8_t*>(w.surface->pixels) + clipped.top * w.surface->pitch +
                     clipped.left * w.surface->format->BytesPerPixel;
      SDL_ConvertPixels(clipped.Width(), clipped.Height(), SDL_PIXELFORMAT_RGB888,
                        pixels.Row(clipped.top) + clipped.left, pixels.Width() * 4, w.surface->format->format,
                        target, w.surface->pitch);
      rects_.push_back({clipped.left, clipped.top, clipped.Width(), clipped.Height()});
    }
    if (rects_.empty()) return;
    if (SDL_UpdateWindowSurfaceRects(w.sdl, rects_.data(), static_cast<int>(rects_.size())) != 0) {
      w.surface = nullptr;
    }
  }

  std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) override {
    for (;;) {
      if (!pending_.empty()) {
        const BackendEvent event = pending_.front();
        pending_.pop_front();
        return event;
      }
      SDL_Event event;
      bool got = false;
      if (!deadline) {
        if (!SDL_WaitEvent(&event)) throw SdlError("Cannot wait for events");
        got = true;
      } else {
        const auto remaining = *deadline - Now();
        if (remaining <= TimePoint::zero()) {
          got = SDL_PollEvent(&event) != 0;
          if (!got) return std::nullopt;
        } else if (connection_ >= 0) {
          // SDL times a wait in whole milliseconds of its own millisecond clock, which would shift
          // every timer tick by up to a millisecond; once SDL has drained the connection, it is
          // waited on directly to the deadline.
          got = SDL_PollEvent(&event) != 0;
          if (!got) WaitReadable(connection_, remaining);
        } else {
          // Whole milliseconds, rounded up: waking early would only mean another wait.
          const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
          got = SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, INT_MAX))) != 0;
        }
      }
      if (got) Translate(event);
    }
  }

  TimePoint Now() override {
    return std::chrono::duration_cast<TimePoint>(std::chrono::steady_clock::now().time_since_epoch());
  }

 private:
  struct Window {
    SDL_Window* sdl = nullptr;
    SDL_Surface* surface = nullptr;  // owned by SDL; null until fetched or after SDL dropped it
    bool enabled = true;
    FrameExtents frame;
    std::optional<TPoint> lastOuter;  // so that the window's own moves are not reported as the user's
  };

  static int Filter(void* self, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT) return 1;
    return x11::IsPropertyChange(*event->syswm.msg, static_cast<SdlBackend*>(self)->frameExtentsAtom_) ? 1
                                                                                                       : 0;
  }

  Window& Find(WindowHandle handle) {
    const auto it = windows_.find(handle);
    if (it == windows_.end()) throw Exception("No window with handle " + std::to_string(handle));
    return it->second;
  }

  Window* FindInput(WindowHandle handle) {
    const auto it = windows_.find(handle);
    return it != windows_.end() && it->second.enabled ? &it->second : nullptr;
  }

  BackendEvent& Push(BackendEvent::Type type, WindowHandle window) {
    BackendEvent& event = pending_.emplace_back();
    event.type = type;
    event.window = window;
    return event;
  }

  void QueueFrameChanges() {
    for (auto& [handle, w] : windows_) {
      FrameExtents frame;
      if (SDL_GetWindowBordersSize(w.sdl, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        continue;
      if (frame == w.frame) continue;
      w.frame = frame;
      Push(BackendEvent::Type::FrameChanged, handle);
    }
  }

  void Translate(const SDL_Event& e) {
    QueueFrameChanges();
    switch (e.type) {
      case SDL_QUIT:
        Push(BackendEvent::Type::Quit, 0);
        break;
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto button = MouseButtonFromSdl(e.button.button);
        if (!button || !FindInput(e.button.windowID)) break;
        BackendEvent& event =
            Push(e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::Type::MouseDown : BackendEvent::Type::MouseUp,
                 e.button.windowID);
        event.x = e.button.x;
        event.y = e.button.y;
        event.button = *button;
        event.shift = ShiftStateFromSdl(SDL_GetModState());
        break;
      }
      case SDL_MOUSEMOTION: {
        if (!FindInput(e.motion.windowID)) break;
        BackendEvent& event = Push(BackendEvent::Type::MouseMove, e.motion.windowID);
        event.x = e.motion.x;
        event.y = e.motion.y;
        event.shift = ShiftStateFromSdl(SDL_GetModState());
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const auto key = VirtualKeyFromSdl(e.key.keysym.sym);
        if (!key || !FindInput(e.key.windowID)) break;
        BackendEvent& event = Push(
            e.type == SDL_KEYDOWN ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp, e.key.windowID);
        event.key = *key;
        event.shift = ShiftStateFromSdl(e.key.keysym.mod);
        break;
      }
      default:
        break;
    }
  }

  void TranslateWindowEvent(const SDL_WindowEvent& e) {
    const auto it = windows_.find(e.windowID);
    if (it == windows_.end()) return;
    Window& w = it->second;
    switch (e.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED: {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(w.sdl, &width, &height);
        Push(BackendEvent::Type::Expose, e.windowID).area = {0, 0, width, height};
        break;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        w.surface = nullptr;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        Push(BackendEvent::Type::Activated, e.windowID);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        Push(BackendEvent::Type::Deactivated, e.windowID);
        break;
      case SDL_WINDOWEVENT_MOVED: {
        const TPoint outer{e.data1 - w.frame.left, e.data2 - w.frame.top};
        if (w.lastOuter == outer) break;
        w.lastOuter = outer;
        BackendEvent& event = Push(BackendEvent::Type::Moved, e.windowID);
        event.x = outer.x;
        event.y = outer.y;
        break;
      }
      case SDL_WINDOWEVENT_CLOSE:
        Push(BackendEvent::Type::CloseRequest, e.windowID);
        break;
      default:
        break;
    }
  }

  std::map<WindowHandle, Window> windows_;  // handles grow in creation order
  std::deque<BackendEvent> pending_;
  std::vector<SDL_Rect> rects_;
  unsigned long frameExtentsAtom_ = 0;
  int connection_ = -1;  // the X connection, known once the first window exists
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  return std::make_unique<SdlBackend>();
}

}  // namespace tk
