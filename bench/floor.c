/* The least an X program can do to put the main window on screen, in plain C on XCB alone: connect,
 * intern its atoms in one round trip, one window of the main window's client size with the title and
 * fixed size set, map it, one PutImage of a picture on its first exposure, then nothing but waiting
 * for events until it is closed. Every figure of the program is read against it.
 *
 * The picture has no uniform row, as the program's window has none where the bench looks, so that the
 * bench tells its first frame from the server's background fill the same way for both.
 *
 * On stdout it prints one line once the frame is presented: "presented <CLOCK_MONOTONIC ns>", so that
 * the harness can check its external measure of the first frame against the program's own word. */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

enum { kClientWidth = 169, kClientHeight = 345 };

static long long MonotonicNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

int main(void) {
  static const char* const kNames[] = {"_NET_WM_PID", "WM_PROTOCOLS", "WM_DELETE_WINDOW"};
  enum { kPid, kProtocols, kDelete, kAtoms };
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "floor: cannot open a display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen->root_depth != 24) {
    fprintf(stderr, "floor: needs a 24-bit screen\n");
    return 1;
  }
  xcb_intern_atom_cookie_t cookies[kAtoms];
  for (int i = 0; i < kAtoms; ++i)
    cookies[i] = xcb_intern_atom(c, 0, (uint16_t)strlen(kNames[i]), kNames[i]);
  xcb_atom_t atoms[kAtoms];
  for (int i = 0; i < kAtoms; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], NULL);
    atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
  }

  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kClientWidth, kClientHeight, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, values);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5, "floor");
  const uint32_t hints[18] = {(1u << 4) | (1u << 5), 0, 0, 0, 0, kClientWidth, kClientHeight, kClientWidth,
                              kClientHeight};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                      18, hints);
  /* The harness finds the window by its process. */
  const uint32_t pid = (uint32_t)getpid();
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[kPid], XCB_ATOM_CARDINAL, 32, 1, &pid);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[kProtocols], XCB_ATOM_ATOM, 32, 1,
                      &atoms[kDelete]);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, window, 0, NULL);
  xcb_map_window(c, window);
  xcb_flush(c);

  static uint32_t frame[kClientWidth * kClientHeight];
  for (int y = 0; y < kClientHeight; ++y)
    for (int x = 0; x < kClientWidth; ++x)
      frame[y * kClientWidth + x] = ((uint32_t)(x * 255 / kClientWidth) << 16) | ((uint32_t)(y & 0xFF) << 8);
  int presented = 0;
  xcb_generic_event_t* event;
  while ((event = xcb_wait_for_event(c))) {
    const uint8_t type = event->response_type & 0x7F;
    int closed = 0;
    if (type == XCB_EXPOSE) {
      /* A window system without backing store asks for the pixels again. */
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, kClientWidth, kClientHeight, 0, 0, 0, 24,
                    sizeof frame, (const uint8_t*)frame);
      xcb_flush(c);
      if (!presented) {
        presented = 1;
        printf("presented %lld\n", MonotonicNs());
        fflush(stdout);
      }
    } else if (type == XCB_CLIENT_MESSAGE) {
      const xcb_client_message_event_t* message = (const xcb_client_message_event_t*)event;
      closed = message->type == atoms[kProtocols] && message->data.data32[0] == atoms[kDelete];
    }
    free(event);
    if (closed) break;
  }
  xcb_disconnect(c);
  return 0;
}
