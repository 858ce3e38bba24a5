#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::win32 {

// One window's pixels on the screen: the form's framebuffer at factor 1, an enlarged copy of it above.
// The framebuffer is the form's and outlives the window, so that WM_PAINT is answered from it without
// asking the toolkit.
class Presenter {
 public:
  explicit Presenter(std::uint32_t outsideColor) : outsideColor_(outsideColor) {}

  // Copies the dirty rectangles, in the toolkit's pixels, to the window, and keeps `pixels` for repaints.
  void Present(HWND hwnd, const Framebuffer& pixels, std::span<const TRect> dirty);
  // The window's factor changed: the enlarged copy is made again. True when there are pixels to repaint.
  bool SetFactor(int factor);
  // Answers a repaint of `area` (screen pixels) from the pixels last presented; false when none were.
  // Where the window is larger than its client size `client` (started maximized), the rest is filled
  // on every paint, the first too, which can come before anything is presented.
  bool Paint(HDC dc, const TRect& area, TSize client) const;

 private:
  // What the screen shows: the pixels, or their enlargement.
  const Framebuffer& Shown() const { return factor_ > 1 ? enlarged_ : *pixels_; }
  void EnlargeAll();

  const Framebuffer* pixels_ = nullptr;  // the form's, last presented
  Framebuffer enlarged_;                 // those pixels enlarged, above factor 1
  int factor_ = 1;
  std::uint32_t outsideColor_;  // 0x00RRGGBB, where the window is larger than its pixels
};

}  // namespace tk::win32
