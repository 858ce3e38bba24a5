#include "toolkit/backends/win32/Presenter.h"

#include <algorithm>

#include "toolkit/backends/Enlarge.h"
#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/win32/SystemFailure.h"

namespace tk::win32 {
namespace {

// Client pixels reach the screen here, and only here.
void Blit(HDC dc, const Framebuffer& pixels, const TRect& rect) {
  const TRect r = rect.Intersect(pixels.Bounds());
  if (r.IsEmpty()) return;
  // The framebuffer is a top-down 32-bit DIB already; the rectangle's rows are handed over as an image
  // of their own, so that no bottom-up row arithmetic is involved.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.Width();
  info.bmiHeader.biHeight = -r.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.Width()), static_cast<DWORD>(r.Height()), r.left,
                    0, 0, static_cast<UINT>(r.Height()), pixels.Row(r.top), &info, DIB_RGB_COLORS);
}

// The part of `area` right of and below `pixels`, where the system made the window larger than asked.
void FillOutside(HDC dc, const TRect& area, const TRect& pixels, std::uint32_t rgb) {
  const RECT right{std::max(area.left, pixels.right), area.top, area.right, area.bottom};
  const RECT below{area.left, std::max(area.top, pixels.bottom), std::min(area.right, pixels.right),
                   area.bottom};
  HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
  for (const RECT& r : {right, below})
    if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void Presenter::Present(HWND hwnd, const Framebuffer& pixels, std::span<const TRect> dirty) {
  const bool fresh = pixels_ != &pixels;
  pixels_ = &pixels;
  const ScaleMap scale(factor_);
  if (factor_ > 1) {
    const TSize size = scale.Up(TSize{pixels.Width(), pixels.Height()});
    if (fresh || enlarged_.Width() != size.width || enlarged_.Height() != size.height) {
      EnlargeAll();
    } else {
      for (const TRect& r : dirty)
        Enlarge(pixels, r, factor_, enlarged_);
    }
  }
  HDC dc = GetDC(hwnd);
  if (!dc) throw SystemFailure("Cannot draw into the window");
  for (const TRect& r : dirty)
    Blit(dc, Shown(), scale.Up(r));
  ReleaseDC(hwnd, dc);
}

bool Presenter::SetFactor(int factor) {
  factor_ = factor;
  if (!pixels_) return false;
  enlarged_ = Framebuffer();
  if (factor_ > 1) EnlargeAll();
  return true;
}

bool Presenter::Paint(HDC dc, const TRect& area, TSize client) const {
  FillOutside(dc, area, TRect::FromSize(0, 0, client.width, client.height), outsideColor_);
  if (!pixels_) return false;
  Blit(dc, Shown(), area);
  return true;
}

void Presenter::EnlargeAll() {
  const TSize size = ScaleMap(factor_).Up(TSize{pixels_->Width(), pixels_->Height()});
  enlarged_ = Framebuffer(size.width, size.height);
  Enlarge(*pixels_, pixels_->Bounds(), factor_, enlarged_);
}

}  // namespace tk::win32
