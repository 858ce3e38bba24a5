/*
 * Turns client geometry into screen pixels: a frame's corner is the client's origin on the root
 * less the frame's extents, and a size is scaled, then range-checked before it is narrowed to int.
 */
#include "toolkit/backends/x11/WindowPlace.h"

#include <algorithm>
#include <string>

#include "toolkit/backends/x11/Reply.h"
#include "toolkit/core/Exception.h"

namespace tk::x11 {

std::optional<TPoint> ClientOnRoot(const Connection& connection, xcb_window_t window) {
  xcb_connection_t* c = connection.Get();
  // Translating the window's own 0, 0 gives root coordinates even when a window manager has
  // reparented it into a frame.
  const auto reply = connection.Await<xcb_translate_coordinates_reply_t>(
      xcb_translate_coordinates(c, window, connection.Root(), 0, 0).sequence);
  if (!reply) return std::nullopt;
  return TPoint{reply->dst_x, reply->dst_y};
}

TPoint OuterOnScreen(const Connection& connection, xcb_window_t window, const WindowState& state) {
  const auto client = state.mapped ? ClientOnRoot(connection, window) : std::nullopt;
  // Also reached when a mapped window gets no reply.
  if (!client) return state.lastOuter.value_or(TPoint{});
  // A client at 105, 130 in a frame with left 5 and top 30 gives 100, 100.
  return {client->x - state.frame.left, client->y - state.frame.top};
}

TSize WindowPixels(TSize client, const ScaleMap& scale) {
  // In 64 bits: the factor may take a size within the toolkit's range past int's.
  const long long width = static_cast<long long>(client.width) * scale.Factor();
  const long long height = static_cast<long long>(client.height) * scale.Factor();
  if (client.width < 0 || client.height < 0)
    throw Exception("invalid window size " + std::to_string(width) + " x " + std::to_string(height));
  if (width > kMaxCoordinate || height > kMaxCoordinate)
    throw Exception("a window of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is more than the X server can show (" + std::to_string(kMaxCoordinate) + " x " +
                    std::to_string(kMaxCoordinate) + ")");
  // A client of 0 x 20 at factor 2 becomes 1 x 40.
  return {std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height))};
}

}  // namespace tk::x11
