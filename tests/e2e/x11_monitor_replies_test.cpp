// The monitors read from RandR's and Xinerama's replies, whose list lengths are the server's word: a
// reply that declares more than it holds, or contradicts itself, tells nothing, and is never read
// past its end (the sanitized build reads these fixtures from heap blocks of their exact size).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backends/x11/MonitorReplies.h"

namespace {

using tk::TRect;
using namespace tk::x11;

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}
void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A reply's 32 bytes, its length field counting what follows them.
Bytes Reply(std::size_t extraBytes) {
  Bytes bytes(32 + extraBytes);
  bytes[0] = 1;
  Put32(bytes, 4, static_cast<std::uint32_t>(extraBytes / 4));
  return bytes;
}

struct Monitor {
  bool primary;
  std::int16_t x, y;
  std::uint16_t width, height;
  std::uint16_t outputs;
};

// A GetMonitors reply as a server sends it: the count of monitors and of all their outputs, then each
// monitor's 24 bytes and its outputs.
Bytes MonitorsReply(const std::vector<Monitor>& monitors) {
  std::size_t extra = 0;
  std::uint32_t outputs = 0;
  for (const Monitor& m : monitors) {
    extra += 24 + 4u * m.outputs;
    outputs += m.outputs;
  }
  Bytes bytes = Reply(extra);
  Put32(bytes, 12, static_cast<std::uint32_t>(monitors.size()));
  Put32(bytes, 16, outputs);
  std::size_t at = 32;
  for (const Monitor& m : monitors) {
    Put32(bytes, at, 0x100 + static_cast<std::uint32_t>(at));  // its name's atom
    bytes[at + 4] = m.primary ? 1 : 0;
    Put16(bytes, at + 6, m.outputs);
    Put16(bytes, at + 8, static_cast<std::uint16_t>(m.x));
    Put16(bytes, at + 10, static_cast<std::uint16_t>(m.y));
    Put16(bytes, at + 12, m.width);
    Put16(bytes, at + 14, m.height);
    at += 24;
    for (std::uint16_t k = 0; k < m.outputs; ++k, at += 4)
      Put32(bytes, at, 0x40 + k);
  }
  return bytes;
}

// A QueryScreens reply: the count, then each screen's 8 bytes.
Bytes ScreensReply(const std::vector<TRect>& screens) {
  Bytes bytes = Reply(8 * screens.size());
  Put32(bytes, 8, static_cast<std::uint32_t>(screens.size()));
  std::size_t at = 32;
  for (const TRect& s : screens) {
    Put16(bytes, at, static_cast<std::uint16_t>(s.left));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(s.top));
    Put16(bytes, at + 4, static_cast<std::uint16_t>(s.Width()));
    Put16(bytes, at + 6, static_cast<std::uint16_t>(s.Height()));
    at += 8;
  }
  return bytes;
}

Bytes With32(Bytes bytes, std::size_t offset, std::uint32_t value) {
  Put32(bytes, offset, value);
  return bytes;
}
Bytes With16(Bytes bytes, std::size_t offset, std::uint16_t value) {
  Put16(bytes, offset, value);
  return bytes;
}
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string Describe(const std::optional<TRect>& r) {
  if (!r) return "none";
  return std::to_string(r->left) + "," + std::to_string(r->top) + " " + std::to_string(r->Width()) + "x" +
         std::to_string(r->Height());
}

// Read from a heap block of exactly the reply's size, so that a read past its end is a sanitizer's
// report rather than a look at the vector's spare capacity.
template <typename Parse>
std::string ParseExact(Parse parse, const Bytes& bytes) {
  const auto block = std::make_unique<std::uint8_t[]>(bytes.size());
  std::memcpy(block.get(), bytes.data(), bytes.size());
  return Describe(parse(std::span<const std::uint8_t>(block.get(), bytes.size())));
}

struct ReplyCase {
  const char* what;
  Bytes reply;
  const char* monitor;  // as Describe writes it
};

TEST(X11MonitorReplies, RandrGivesThePrimaryMonitorOfAWholeAndConsistentList) {
  const Monitor left{false, 0, 0, 1280, 1024, 1};
  const Monitor right{true, 1280, 0, 1920, 1080, 2};
  const Bytes two = MonitorsReply({left, right});
  const std::size_t secondMonitor = 32 + 24 + 4;
  const ReplyCase cases[] = {
      {"the primary second, after a monitor with outputs", two, "1280,0 1920x1080"},
      {"the first of two primaries", MonitorsReply({right, {true, 0, 0, 800, 600, 0}}), "1280,0 1920x1080"},
      {"a primary at negative coordinates", MonitorsReply({{true, -1920, -200, 1920, 1080, 1}}),
       "-1920,-200 1920x1080"},
      {"no primary", MonitorsReply({left}), "none"},
      {"a primary of no size", MonitorsReply({{true, 0, 0, 0, 1080, 1}}), "none"},
      {"no monitors", MonitorsReply({}), "none"},
      {"bytes after the list",
       [&] {
         Bytes longer = two;
         longer.resize(two.size() + 8);
         return longer;
       }(),
       "1280,0 1920x1080"},
      {"shorter than a reply", Cut(two, 31), "none"},
      {"its monitors cut off", Cut(two, 32), "none"},
      {"the last monitor cut in its fixed part", Cut(two, secondMonitor + 20), "none"},
      {"the last monitor's outputs cut", Cut(two, two.size() - 4), "none"},
      {"one monitor more declared than sent", With32(two, 12, 3), "none"},
      {"every monitor there can be declared", With32(two, 12, 0xFFFFFFFF), "none"},
      {"a monitor with more outputs than sent", With16(two, secondMonitor + 6, 3), "none"},
      {"a monitor with the most outputs there can be", With16(two, 32 + 6, 0xFFFF), "none"},
      {"a total of outputs unlike the monitors'", With32(two, 16, 2), "none"},
  };
  for (const ReplyCase& c : cases)
    EXPECT_EQ(ParseExact(PrimaryOfMonitors, c.reply), c.monitor) << c.what;
}

TEST(X11MonitorReplies, XineramaGivesTheFirstScreenOfAWholeList) {
  const Bytes two = ScreensReply({TRect::FromSize(0, 0, 1280, 1024), TRect::FromSize(1280, 0, 1920, 1080)});
  const ReplyCase cases[] = {
      {"the first of two", two, "0,0 1280x1024"},
      {"one at negative coordinates", ScreensReply({TRect::FromSize(-800, -600, 800, 600)}),
       "-800,-600 800x600"},
      {"no screens", ScreensReply({}), "none"},
      {"a first screen of no size", ScreensReply({TRect::FromSize(0, 0, 1280, 0)}), "none"},
      {"shorter than a reply", Cut(two, 20), "none"},
      {"its screens cut off", Cut(two, 32), "none"},
      {"the last screen cut", Cut(two, two.size() - 2), "none"},
      {"one screen more declared than sent", With32(two, 8, 3), "none"},
      {"every screen there can be declared", With32(two, 8, 0xFFFFFFFF), "none"},
  };
  for (const ReplyCase& c : cases)
    EXPECT_EQ(ParseExact(FirstOfScreens, c.reply), c.monitor) << c.what;
}

}  // namespace
