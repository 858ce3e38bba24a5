#include "toolkit/graphics/Framebuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/Exception.h"

namespace tk {
namespace {

std::size_t PixelCount(int width, int height) {
  const auto describe = [&] { return std::to_string(width) + " x " + std::to_string(height); };
  if (width < 0 || height < 0) throw Exception("invalid framebuffer size " + describe());
  // Counted in 64 bits, so that a 32-bit build sees the product that would wrap its size_t.
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (count > PTRDIFF_MAX / sizeof(std::uint32_t))
    throw Exception("framebuffer " + describe() + " is too large");
  return static_cast<std::size_t>(count);
}

}  // namespace

Framebuffer::Framebuffer(int width, int height, std::uint32_t fill)
    : width_(width), height_(height), pixels_(PixelCount(width, height), fill) {}

}  // namespace tk
