// Opens three windows on the program's backend and reports every event on its standard output, one a line,
// for the end-to-end tests to read. The main window's close request ends it.
#include <iostream>
#include <map>
#include <string>

#include "Pattern.h"
#include "XTools.h"
#include "toolkit/backends/NativeBackend.h"
#include "toolkit/core/Exception.h"

namespace {

using tk::BackendEvent;

// These names begin the event lines on standard output, so a reader that matches them depends on
// the spelling.
const char* TypeName(BackendEvent::Type type) {
  switch (type) {
    case BackendEvent::Type::MouseDown:
      return "MouseDown";
    case BackendEvent::Type::MouseUp:
      return "MouseUp";
    case BackendEvent::Type::MouseMove:
      return "MouseMove";
    case BackendEvent::Type::MouseWheel:
      return "MouseWheel";
    case BackendEvent::Type::KeyDown:
      return "KeyDown";
    case BackendEvent::Type::KeyUp:
      return "KeyUp";
    case BackendEvent::Type::CloseRequest:
      return "CloseRequest";
    case BackendEvent::Type::Expose:
      return "Expose";
    case BackendEvent::Type::Activated:
      return "Activated";
    case BackendEvent::Type::Deactivated:
      return "Deactivated";
    case BackendEvent::Type::Moved:
      return "Moved";
    case BackendEvent::Type::FrameChanged:
      return "FrameChanged";
    case BackendEvent::Type::Quit:
      return "Quit";
    case BackendEvent::Type::SourceReady:
      return "SourceReady";
  }
  // Without a default case the compiler can warn about an enumerator left out above; only a value
  // outside the enumeration gets here.
  return "?";
}

// A 16 x 16 icon, red in columns 0 to 7 and blue in 8 to 15, with the mask set on the top row
// alone. Pixel 20 is row 1, column 4: red, mask 0.
tk::ImageData Icon() {
  tk::ImageData icon;
  icon.width = 16;
  icon.height = 16;
  icon.bitsPerPixel = 24;
  for (int i = 0; i < 16 * 16; ++i) {
    icon.rgb.push_back(i % 16 < 8 ? 0xFF0000u : 0x0000FFu);
    icon.mask.push_back(i < 16 ? 1 : 0);
  }
  return icon;
}

// What the event loop needs for a handle: the title to print and the picture to present.
struct Window {
  std::string title;
  tk::Framebuffer pixels;
};

}  // namespace

// Exits with 2 and a message on standard error when no backend can be made, and with 0 on a Quit
// event or the main window's close request.
int main() {
  std::unique_ptr<tk::Backend> backend;
  try {
    backend = tk::CreateNativeBackend();
  } catch (const tk::Exception& e) {
    std::cerr << e.Message() << '\n';
    return 2;
  }
  const tk::ImageData icon = Icon();
  const tk::TPoint mainPlace{100, 80};
  std::map<tk::WindowHandle, Window> windows;
  // Records the title and a pattern of the client size under the new handle, so that the loop can
  // answer an Expose for it.
  auto open = [&](tk::WindowKind kind, tk::WindowHandle owner, const std::string& title, int w, int h) {
    tk::WindowDesc desc;
    desc.kind = kind;
    desc.owner = owner;
    desc.title = title;
    desc.clientWidth = w;
    desc.clientHeight = h;
    // A pointer to the icon in main, which outlives every call of this lambda.
    desc.icon = &icon;
    const tk::WindowHandle handle = backend->NewWindow(desc);
    windows[handle] = {title, e2e::TestPattern(w, h)};
    return handle;
  };
  const tk::WindowHandle main = open(tk::WindowKind::Main, 0, "E2E Main", 160, 120);
  const tk::WindowHandle dialog = open(tk::WindowKind::Dialog, main, "E2E Dialog", 120, 80);
  const tk::WindowHandle box = open(tk::WindowKind::ModalBox, main, "E2E Box", 100, 60);
  backend->SetWindowEnabled(box, false);
  backend->MoveWindow(main, mainPlace);
  backend->MoveWindow(dialog, {400, 80});
  backend->MoveWindow(box, {400, 300});
  for (const tk::WindowHandle w : {box, dialog, main})
    backend->ShowWindow(w);
  // endl rather than a newline character: on a pipe the stream is not flushed line by line, and a
  // test waiting for this line would not see it.
  std::cout << "ready" << std::endl;

  for (;;) {
    // Without a deadline the wait can last as long as nothing happens; an empty result just starts
    // another round.
    const auto event = backend->WaitEvent(std::nullopt);
    if (!event) continue;
    // A handle not in the map gets an empty entry here, so its events print with an empty title.
    const Window& window = windows[event->window];
    std::cout << TypeName(event->type) << " '" << window.title << "' x=" << event->x << " y=" << event->y
              << " button=" << static_cast<int>(event->button) << " key=" << event->key
              << " shift=" << static_cast<int>(event->shift);
    if (event->type == BackendEvent::Type::MouseWheel) std::cout << " wheel=" << event->wheel;
    std::cout << std::endl;
    switch (event->type) {
      case BackendEvent::Type::Expose: {
        // The whole picture is presented, whichever part was exposed.
        const tk::TRect all = window.pixels.Bounds();
        backend->Present(event->window, window.pixels, std::span(&all, 1));
        break;
      }
      case BackendEvent::Type::FrameChanged: {
        const tk::FrameExtents f = backend->WindowFrame(event->window);
        // Printed as left, top, right, bottom, whereas WindowGeometry::frame has left, right, top,
        // bottom.
        std::cout << "frame '" << window.title << "' " << f.left << ' ' << f.top << ' ' << f.right << ' '
                  << f.bottom << std::endl;
        // Asks for the fixed place again, in case the new frame has shifted the window.
        if (event->window == main) backend->MoveWindow(main, mainPlace);
        break;
      }
      case BackendEvent::Type::KeyDown:
        if (event->key == 'T') {
          // A 10 ms timer on absolute deadlines, as the toolkit's timers run.
          constexpr int kTicks = 100;
          // Counted for all threads of the process, so the difference printed below includes
          // wake-ups outside this loop.
          const long before = e2e::VoluntaryContextSwitches(getpid());
          const tk::TimePoint start = backend->Now();
          tk::TimePoint next = start;
          for (int i = 0; i < kTicks; ++i) {
            // Counted from the previous deadline, not from the present time, so a late tick does
            // not delay those after it: the hundredth is due 1000 ms after the start.
            next += std::chrono::milliseconds(10);
            // An event that arrives early is dropped without a report, and the wait resumes for
            // the same deadline until it returns nothing.
            while (backend->WaitEvent(next)) {
            }
          }
          // A run that takes 1050 ms in all gives mean_us=10500.
          const auto mean = (backend->Now() - start) / kTicks;
          std::cout << "ticked " << kTicks << " wakeups=" << e2e::VoluntaryContextSwitches(getpid()) - before
                    << " mean_us=" << std::chrono::duration_cast<std::chrono::microseconds>(mean).count()
                    << std::endl;
        }
        break;
      case BackendEvent::Type::CloseRequest:
        if (event->window == main) return 0;
        // The other windows are only hidden; their handles and map entries stay.
        backend->HideWindow(event->window);
        break;
      case BackendEvent::Type::Quit:
        return 0;
      default:
        break;
    }
  }
}
