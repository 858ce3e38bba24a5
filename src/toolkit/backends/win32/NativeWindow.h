#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/win32/Presenter.h"
#include "toolkit/backends/win32/WindowIcon.h"
#include "toolkit/backends/win32/WindowStyle.h"
#include "toolkit/graphics/ImageData.h"

namespace tk::win32 {

// What the backend keeps of one of its windows. Sizes, places and the frame are in screen pixels; the
// client size `size` is in the toolkit's.
struct NativeWindow {
  explicit NativeWindow(std::uint32_t outsideColor) : presenter(outsideColor) {}

  HWND hwnd = nullptr;
  bool main = false;
  WindowStyle style;
  TSize size;
  ScaleMap scale;
  FrameExtents frame;
  ImageData iconImage;  // a copy: the description's icon is the form's, read while the window is made
  std::unique_ptr<WindowIcon> icon;
  std::unique_ptr<WindowIcon> largeIcon;  // the icon at the window's factor, above 1
  Presenter presenter;
  std::optional<TPoint> lastOuter;  // so that the window's own moves are not reported as the user's
};

}  // namespace tk::win32
