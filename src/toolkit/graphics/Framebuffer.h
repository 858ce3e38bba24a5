#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/graphics/Geometry.h"

namespace tk {

// A framebuffer's pixels in order, compared by value.
class PixelView : public std::span<const std::uint32_t> {
 public:
  using std::span<const std::uint32_t>::span;
  // The iterator form: not every C++ library has std::ranges::equal yet (Emscripten 3.1.6's has not).
  friend bool operator==(PixelView a, PixelView b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

// A window's client pixels, 0x00RRGGBB, top row first, rows `Width()` pixels apart. Its own memory,
// or memory a window system lent it (an image the server reads itself), which a copy never shares.
class Framebuffer {
 public:
  Framebuffer() = default;
  // Raises Exception for a negative size or one whose pixels the address space cannot hold.
  Framebuffer(int width, int height, std::uint32_t fill = 0);
  // Over `memory`, which must hold width x height pixels and outlive the framebuffer and its moves.
  static Framebuffer Over(std::uint32_t* memory, int width, int height);
  Framebuffer(const Framebuffer& other);
  Framebuffer& operator=(const Framebuffer& other);
  Framebuffer(Framebuffer&& other) noexcept;
  Framebuffer& operator=(Framebuffer&& other) noexcept;
  ~Framebuffer() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }
  std::uint32_t Pixel(int x, int y) const { return data_[static_cast<std::size_t>(y) * width_ + x]; }
  void SetPixel(int x, int y, std::uint32_t rgb) { data_[static_cast<std::size_t>(y) * width_ + x] = rgb; }
  std::uint32_t* Row(int y) { return data_ + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const { return data_ + static_cast<std::size_t>(y) * width_; }
  PixelView Pixels() const { return {data_, Count()}; }
  // False for one over lent memory.
  bool OwnsPixels() const { return data_ == owned_.data(); }

 private:
  std::size_t Count() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> owned_;
  std::uint32_t* data_ = nullptr;  // owned_'s, or lent
};

}  // namespace tk
