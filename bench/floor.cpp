// The least an X program can do to put the main window on screen: connect, one window of the main
// window's client size with the title and fixed size set, map it, one PutImage of a frame on its first
// exposure, then nothing but waiting for events until it is closed. Every figure of the program is read
// against it.
//
// On stdout it prints one line once the frame is presented: "presented <CLOCK_MONOTONIC ns>", so that
// the harness can check its external measure of the first frame against the program's own word.

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kClientWidth = 169;
constexpr int kClientHeight = 345;
constexpr std::uint32_t kButtonFace = 0xC0C0C0;

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

int main() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "floor: cannot open a display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen->root_depth != 24) {
    std::fprintf(stderr, "floor: needs a 24-bit screen\n");
    return 1;
  }
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kClientWidth, kClientHeight, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, values);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5, "floor");
  std::uint32_t hints[18] = {(1u << 4) | (1u << 5), 0, 0, 0, 0, kClientWidth, kClientHeight, kClientWidth,
                             kClientHeight};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
  // The harness finds the window by its process.
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                      &pid);
  const xcb_atom_t protocols = Intern(c, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Intern(c, "WM_DELETE_WINDOW");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, window, 0, nullptr);
  xcb_map_window(c, window);
  xcb_flush(c);

  const std::vector<std::uint32_t> frame(static_cast<std::size_t>(kClientWidth) * kClientHeight, kButtonFace);
  bool presented = false;
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const std::uint8_t type = event->response_type & 0x7F;
    bool closed = false;
    if (type == XCB_EXPOSE) {
      // A window system without backing store asks for the pixels again.
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kClientWidth, kClientHeight, 0, 0, 0, 24,
                    static_cast<std::uint32_t>(frame.size() * 4),
                    reinterpret_cast<const std::uint8_t*>(frame.data()));
      xcb_flush(c);
      if (!presented) {
        presented = true;
        std::printf("presented %lld\n", MonotonicNs());
        std::fflush(stdout);
      }
    } else if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      closed = message->type == protocols && message->data.data32[0] == deleteWindow;
    }
    std::free(event);
    if (closed) break;
  }
  xcb_disconnect(c);
  return 0;
}
