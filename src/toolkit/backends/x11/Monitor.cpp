/*
 * Finds the primary monitor's rectangle by asking RandR and Xinerama in one batch and choosing
 * among their answers. The extensions' data is prefetched first, then AskMonitors sends the
 * questions without waiting and returns their sequence numbers. Those go to either
 * TakePrimaryMonitor, which waits and decides, or DiscardMonitorAnswers, but not to both, since an
 * answer can be collected only once.
 */
#include "toolkit/backends/x11/Monitor.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <cstdlib>
#include <optional>

#include "toolkit/backends/x11/ExtensionRequest.h"
#include "toolkit/backends/x11/MonitorReplies.h"
#include "toolkit/backends/x11/Reply.h"

namespace tk::x11 {

MonitorQuestions AskMonitors(const Connection& connection) {
  xcb_connection_t* c = connection.Get();
  MonitorQuestions q;
  // The two numbers of an extension are set together or not at all, which lets the readers below
  // test the first and then dereference the second.
  if (PresentExtension(c, randrExtension)) {
    xcb_randr_query_version_request_t version{};
    version.major_version = 1;
    version.minor_version = 5;
    q.version = SendExtensionRequest(c, randrExtension, XCB_RANDR_QUERY_VERSION, Answer::Reply,
                                     RequestBytes(version));
    xcb_randr_get_monitors_request_t monitors{};
    monitors.window = connection.Root();
    monitors.get_active = 1;
    q.monitors = SendExtensionRequest(c, randrExtension, XCB_RANDR_GET_MONITORS, Answer::Reply,
                                      RequestBytes(monitors));
  }
  // Asked even when RandR is present, because its version and whether it marks a primary monitor
  // are not known until the answers are read.
  if (PresentExtension(c, xineramaExtension)) {
    xcb_xinerama_is_active_request_t active{};
    q.xineramaActive = SendExtensionRequest(c, xineramaExtension, XCB_XINERAMA_IS_ACTIVE, Answer::Reply,
                                            RequestBytes(active));
    xcb_xinerama_query_screens_request_t screens{};
    q.xineramaScreens = SendExtensionRequest(c, xineramaExtension, XCB_XINERAMA_QUERY_SCREENS, Answer::Reply,
                                             RequestBytes(screens));
  }
  return q;
}

namespace {

std::optional<TRect> RandrPrimary(const Connection& connection, const MonitorQuestions& q) {
  if (!q.version) return std::nullopt;
  const auto version = connection.Await<xcb_randr_query_version_reply_t>(*q.version);
  xcb_generic_error_t* error = nullptr;  // before 1.5 the request is unknown
  // Both answers are awaited before the version is judged, as returning earlier would leave this
  // one uncollected.
  const auto monitors = connection.Await<xcb_randr_get_monitors_reply_t>(*q.monitors, &error);
  std::free(error);
  // The minor number counts only under major version 1: 1.4 is turned down, while 1.5 and 2.0
  // pass.
  if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5))
    return std::nullopt;
  if (!monitors) return std::nullopt;
  return PrimaryOfMonitors(ReplyBytes(monitors.get()));
}

std::optional<TRect> FirstXineramaScreen(const Connection& connection, const MonitorQuestions& q) {
  if (!q.xineramaActive) return std::nullopt;
  const auto active = connection.Await<xcb_xinerama_is_active_reply_t>(*q.xineramaActive);
  const auto screens = connection.Await<xcb_xinerama_query_screens_reply_t>(*q.xineramaScreens);
  // The extension can be present yet inactive, and its screen list is then ignored, though already
  // collected.
  if (!active || !active->state) return std::nullopt;
  if (!screens) return std::nullopt;
  return FirstOfScreens(ReplyBytes(screens.get()));
}

}  // namespace

void PrefetchMonitorExtensions(xcb_connection_t* connection) {
  xcb_prefetch_extension_data(connection, &randrExtension);
  xcb_prefetch_extension_data(connection, &xineramaExtension);
}

TRect TakePrimaryMonitor(const Connection& connection, const MonitorQuestions& questions, TSize rootSize) {
  const auto primary = RandrPrimary(connection, questions);
  // Every answer is taken, so that none is left behind.
  const auto first = FirstXineramaScreen(connection, questions);
  // RandR's result is empty when the extension is absent or too old, its reply is unusable or no
  // monitor with a size is marked primary; each case falls through to Xinerama.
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
