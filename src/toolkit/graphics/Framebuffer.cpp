/*
 * Manages pixel storage that is either owned or lent. The data pointer aims at the owned vector or
 * at lent memory, and construction, copying and moving each set it again. Copies read through that
 * pointer, so copying lent memory yields an owning framebuffer. Moves pass the pointer on and
 * leave the source 0 x 0.
 */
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
  // With a 32-bit PTRDIFF_MAX the limit is 536870911 pixels, so 32768 x 16384, one more, is
  // refused.
  if (count > PTRDIFF_MAX / sizeof(std::uint32_t))
    throw Exception("framebuffer " + describe() + " is too large");
  return static_cast<std::size_t>(count);
}

}  // namespace

Framebuffer::Framebuffer(int width, int height, std::uint32_t fill)
    : width_(width), height_(height), owned_(PixelCount(width, height), fill), data_(owned_.data()) {}

Framebuffer Framebuffer::Over(std::uint32_t* memory, int width, int height) {
  // Called only for its checks; the count is dropped.
  PixelCount(width, height);
  Framebuffer lent;
  lent.width_ = width;
  lent.height_ = height;
  lent.data_ = memory;
  return lent;
}

Framebuffer::Framebuffer(const Framebuffer& other)
    : width_(other.width_),
      height_(other.height_),
      owned_(other.data_, other.data_ + other.Count()),
      data_(owned_.data()) {}

Framebuffer& Framebuffer::operator=(const Framebuffer& other) {
  // The copy is complete before the move replaces anything, so a failed allocation leaves this
  // framebuffer unchanged.
  if (this != &other) *this = Framebuffer(other);
  return *this;
}

Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : width_(other.width_), height_(other.height_), owned_(std::move(other.owned_)), data_(other.data_) {
  other.width_ = 0;
  other.height_ = 0;
  other.owned_.clear();
  other.data_ = other.owned_.data();
}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
  // Without this, a self-move would zero its own size below.
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  owned_ = std::move(other.owned_);
  data_ = other.data_;  // a moved vector keeps its buffer
  other.width_ = 0;
  other.height_ = 0;
  other.owned_.clear();
  other.data_ = other.owned_.data();
  return *this;
}

}  // namespace tk
