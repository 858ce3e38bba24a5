/*
 * Builds a system icon from a decoded picture and frees it on destruction. The constructor fills a
 * 32-bit colour bitmap and a one-bit mask pixel by pixel, then joins them into the icon. Both
 * bitmaps are only scaffolding and are gone by the time the constructor ends, whether it returns
 * or throws.
 */
#include "toolkit/backends/win32/WindowIcon.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "toolkit/backends/win32/WideText.h"
#include "toolkit/core/Exception.h"

namespace tk::win32 {

WindowIcon::WindowIcon(const ImageData& image) {
  const int w = image.width;
  const int h = image.height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP color = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The AND mask, rows padded to 16 bits: 1 where the screen shows through.
  const int maskStride = (w + 15) / 16 * 2;
  // A width of 17 gives (17 + 15) / 16 * 2 = 4 bytes a row.
  std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(maskStride) * h, 0);
  if (color) {
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool clear = image.TransparentAt(x, y);
        pixels[y * w + x] = clear ? 0 : 0xFF000000u | image.ColorAt(x, y);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
        if (clear) maskBits[y * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
  }
  HBITMAP mask = CreateBitmap(w, h, 1, 1, maskBits.data());
  if (color && mask) {
    ICONINFO iconInfo{TRUE, 0, 0, mask, color};
    icon_ = CreateIconIndirect(&iconInfo);
  }
  // Read before the deletions below, which could overwrite it.
  const DWORD error = GetLastError();
  // CreateIconIndirect copies both bitmaps, so they are deleted on success too.
  if (color) DeleteObject(color);
  if (mask) DeleteObject(mask);
  if (!icon_) throw EBackendFailure("Cannot make the window icon: " + SystemMessage(error));
}

WindowIcon::~WindowIcon() {
  DestroyIcon(static_cast<HICON>(icon_));
}

}  // namespace tk::win32
