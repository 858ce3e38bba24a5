#include "toolkit/backends/x11/WindowPlace.h"

#include "toolkit/backends/x11/Reply.h"

namespace tk::x11 {

std::optional<TPoint> ClientOnRoot(const Connection& connection, xcb_window_t window) {
  xcb_connection_t* c = connection.Get();
  const auto reply = Own(xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, connection.Root(), 0, 0), nullptr));
  if (!reply) return std::nullopt;
  return TPoint{reply->dst_x, reply->dst_y};
}

TPoint OuterOnScreen(const Connection& connection, xcb_window_t window, const WindowState& state) {
  const auto client = state.mapped ? ClientOnRoot(connection, window) : std::nullopt;
  if (!client) return state.lastOuter.value_or(TPoint{});
  return {client->x - state.frame.left, client->y - state.frame.top};
}

}  // namespace tk::x11
