#include "toolkit/backends/x11/Monitor.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <cstdlib>
#include <optional>

#include "toolkit/backends/x11/Reply.h"

namespace tk::x11 {
namespace {

bool HasExtension(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
  return data && data->present;
}

using Questions = MonitorQuestions;

}  // namespace

MonitorQuestions AskMonitors(const Connection& connection) {
  xcb_connection_t* c = connection.Get();
  Questions q;
  if (HasExtension(c, &xcb_randr_id)) {
    q.version = xcb_randr_query_version(c, 1, 5).sequence;
    q.monitors = xcb_randr_get_monitors(c, connection.Root(), 1).sequence;
  }
  if (HasExtension(c, &xcb_xinerama_id)) {
    q.xineramaActive = xcb_xinerama_is_active(c).sequence;
    q.xineramaScreens = xcb_xinerama_query_screens(c).sequence;
  }
  return q;
}

namespace {

std::optional<TRect> RandrPrimary(const Connection& connection, const Questions& q) {
  if (!q.version) return std::nullopt;
  const auto version = connection.Await<xcb_randr_query_version_reply_t>(*q.version);
  xcb_generic_error_t* error = nullptr;  // before 1.5 the request is unknown
  const auto monitors = connection.Await<xcb_randr_get_monitors_reply_t>(*q.monitors, &error);
  std::free(error);
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
    return std::nullopt;
  if (!monitors) return std::nullopt;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
       xcb_randr_monitor_info_next(&it))
    if (it.data->primary && it.data->width > 0 && it.data->height > 0)
      return TRect::FromSize(it.data->x, it.data->y, it.data->width, it.data->height);
  return std::nullopt;
}

std::optional<TRect> FirstXineramaScreen(const Connection& connection, const Questions& q) {
  if (!q.xineramaActive) return std::nullopt;
  const auto active = connection.Await<xcb_xinerama_is_active_reply_t>(*q.xineramaActive);
  const auto screens = connection.Await<xcb_xinerama_query_screens_reply_t>(*q.xineramaScreens);
  if (!active || !active->state) return std::nullopt;
  if (!screens || xcb_xinerama_query_screens_screen_info_length(screens.get()) < 1) return std::nullopt;
  const xcb_xinerama_screen_info_t& first = *xcb_xinerama_query_screens_screen_info(screens.get());
  if (first.width == 0 || first.height == 0) return std::nullopt;
  return TRect::FromSize(first.x_org, first.y_org, first.width, first.height);
}

}  // namespace

void PrefetchMonitorExtensions(xcb_connection_t* connection) {
  xcb_prefetch_extension_data(connection, &xcb_randr_id);
  xcb_prefetch_extension_data(connection, &xcb_xinerama_id);
}

TRect TakePrimaryMonitor(const Connection& connection, const MonitorQuestions& questions, TSize rootSize) {
  const auto primary = RandrPrimary(connection, questions);
  // Every answer is taken, so that none is left behind.
  const auto first = FirstXineramaScreen(connection, questions);
  if (primary) return *primary;
  if (first) return *first;
  return TRect::FromSize(0, 0, rootSize.width, rootSize.height);
}

void DiscardMonitorAnswers(const Connection& connection, const MonitorQuestions& questions) {
  for (const auto& asked :
       {questions.version, questions.monitors, questions.xineramaActive, questions.xineramaScreens})
    if (asked) xcb_discard_reply(connection.Get(), *asked);
}

}  // namespace tk::x11
