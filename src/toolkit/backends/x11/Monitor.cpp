#include "toolkit/backends/x11/Monitor.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <optional>

#include "toolkit/backends/x11/Reply.h"

namespace tk::x11 {
namespace {

bool HasExtension(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
  return data && data->present;
}

// Monitors came with RandR 1.5; the version must be asked for before they are.
std::optional<TRect> RandrPrimary(const Connection& connection, xcb_window_t root) {
  xcb_connection_t* c = connection.Get();
  if (!HasExtension(c, &xcb_randr_id)) return std::nullopt;
  const auto version =
      connection.Await<xcb_randr_query_version_reply_t>(xcb_randr_query_version(c, 1, 5).sequence);
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
    return std::nullopt;
  const auto monitors =
      connection.Await<xcb_randr_get_monitors_reply_t>(xcb_randr_get_monitors(c, root, 1).sequence);
  if (!monitors) return std::nullopt;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
       xcb_randr_monitor_info_next(&it))
    if (it.data->primary && it.data->width > 0 && it.data->height > 0)
      return TRect::FromSize(it.data->x, it.data->y, it.data->width, it.data->height);
  return std::nullopt;
}

std::optional<TRect> FirstXineramaScreen(const Connection& connection) {
  xcb_connection_t* c = connection.Get();
  if (!HasExtension(c, &xcb_xinerama_id)) return std::nullopt;
  const auto active = connection.Await<xcb_xinerama_is_active_reply_t>(xcb_xinerama_is_active(c).sequence);
  if (!active || !active->state) return std::nullopt;
  const auto screens =
      connection.Await<xcb_xinerama_query_screens_reply_t>(xcb_xinerama_query_screens(c).sequence);
  if (!screens || xcb_xinerama_query_screens_screen_info_length(screens.get()) < 1) return std::nullopt;
  const xcb_xinerama_screen_info_t& first = *xcb_xinerama_query_screens_screen_info(screens.get());
  if (first.width == 0 || first.height == 0) return std::nullopt;
  return TRect::FromSize(first.x_org, first.y_org, first.width, first.height);
}

}  // namespace

TRect PrimaryMonitor(const Connection& connection, TSize rootSize) {
  if (const auto primary = RandrPrimary(connection, connection.Root())) return *primary;
  if (const auto first = FirstXineramaScreen(connection)) return *first;
  return TRect::FromSize(0, 0, rootSize.width, rootSize.height);
}

}  // namespace tk::x11
