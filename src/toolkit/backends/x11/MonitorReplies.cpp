#include "toolkit/backends/x11/MonitorReplies.h"

#include <xcb/randr.h>
#include <xcb/xinerama.h>

#include <cstring>

namespace tk::x11 {
namespace {

// The record of type T at `offset`, when the reply holds all of it.
template <typename T>
std::optional<T> ReadAt(std::span<const std::uint8_t> reply, std::size_t offset) {
  if (offset > reply.size() || reply.size() - offset < sizeof(T)) return std::nullopt;
  T record;
  std::memcpy(&record, reply.data() + offset, sizeof(T));
  return record;
}

}  // namespace

std::optional<TRect> PrimaryOfMonitors(std::span<const std::uint8_t> reply) {
  const auto header = ReadAt<xcb_randr_get_monitors_reply_t>(reply, 0);
  if (!header) return std::nullopt;
  // Each monitor: its fixed part, then its outputs. Every one is read before any is taken, so that a
  // list cut short is no answer at all.
  std::optional<TRect> primary;
  std::size_t offset = sizeof *header;
  std::uint64_t outputs = 0;
  for (std::uint32_t i = 0; i < header->nMonitors; ++i) {
    const auto monitor = ReadAt<xcb_randr_monitor_info_t>(reply, offset);
    if (!monitor) return std::nullopt;
    offset += sizeof *monitor + std::size_t{monitor->nOutput} * sizeof(xcb_randr_output_t);
    if (offset > reply.size()) return std::nullopt;
    outputs += monitor->nOutput;
    if (!primary && monitor->primary && monitor->width > 0 && monitor->height > 0)
      primary = TRect::FromSize(monitor->x, monitor->y, monitor->width, monitor->height);
  }
  if (outputs != header->nOutputs) return std::nullopt;
  return primary;
}

std::optional<TRect> FirstOfScreens(std::span<const std::uint8_t> reply) {
  const auto header = ReadAt<xcb_xinerama_query_screens_reply_t>(reply, 0);
  if (!header) return std::nullopt;
  const std::size_t listed = (reply.size() - sizeof *header) / sizeof(xcb_xinerama_screen_info_t);
  if (header->number < 1 || header->number > listed) return std::nullopt;
  const xcb_xinerama_screen_info_t first = *ReadAt<xcb_xinerama_screen_info_t>(reply, sizeof *header);
  if (first.width == 0 || first.height == 0) return std::nullopt;
  return TRect::FromSize(first.x_org, first.y_org, first.width, first.height);
}

}  // namespace tk::x11
