/*
 * Compares a screenshot of a window with the pixels expected there. An expected pixel is first
 * reduced to the channel widths of the screen, so that a 16-bit screen does not fail for precision
 * it cannot hold. The waiting variant takes a new dump on each try and hands back the result of
 * the last comparison.
 */
#include "ScreenCompare.h"

#include <cstdio>

namespace e2e {
namespace {

// What a screen with channels of `bits` shows of an 8-bit intensity, read back to 8 bits as XwdImage
// reads it: narrower channels keep the top bits, wider ones repeat them into the bottom.
std::uint32_t Quantized(std::uint32_t value, int bits) {
  if (bits == 8) return value;
  const std::uint32_t max = (1u << bits) - 1;
  // With 5 bits, 200 is held as 25 and reads back as 25 * 255 / 31 = 205; with 10 bits it is held
  // as 803 and reads back as 200.
  const std::uint32_t held = bits < 8 ? value >> (8 - bits) : (value << (bits - 8)) | (value >> (16 - bits));
  return held * 255 / max;
}

std::uint32_t AsShown(const XwdImage& shot, std::uint32_t rgb) {
  return Quantized(rgb >> 16 & 0xFF, shot.channelBits[0]) << 16 |
         Quantized(rgb >> 8 & 0xFF, shot.channelBits[1]) << 8 | Quantized(rgb & 0xFF, shot.channelBits[2]);
}

}  // namespace

std::string Difference(const XwdImage& shot, const tk::Framebuffer& expected) {
  if (shot.width != expected.Width() || shot.height != expected.Height())
    return "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
  int differing = 0;
  std::string first;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      if (shot.Pixel(x, y) == AsShown(shot, expected.Pixel(x, y))) continue;
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "first difference at %d,%d: screen %06X, headless %06X", x, y,
                      shot.Pixel(x, y), AsShown(shot, expected.Pixel(x, y)));
        first = text;
      }
    }
  return differing == 0 ? std::string() : first + ", " + std::to_string(differing) + " pixels differ";
}

std::string ScreenDifference(const XSession& x, const std::string& windowId, const tk::Framebuffer& expected,
                             std::chrono::milliseconds timeout) {
  // Stays the result when no dump succeeds before the timeout.
  std::string difference = "no screenshot";
  XSession::WaitFor(
      [&] {
        const ToolResult dump = x.Tool({"xwd", "-silent", "-id", windowId});
        if (dump.exitCode != 0) return false;
        difference = Difference(ParseXwd(dump.output), expected);
        return difference.empty();
      },
      timeout);
  return difference;
}

}  // namespace e2e
