#pragma once

#include <xcb/xcb.h>

#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/PixelFormat.h"

namespace tk::x11 {

// The visual windows are made with and how its pixels are laid out.
struct ScreenVisual {
  xcb_visualid_t id = 0;
  std::uint8_t depth = 0;
  xcb_colormap_t colormap = 0;  // 0: the screen's own, for the root visual
  PixelFormat format;
};

// The screen's own visual when it is TrueColor, else a 24-bit TrueColor one that the screen offers
// beside it; throws EBackendFailure, naming what the screen has, when there is none.
ScreenVisual ChooseVisual(const Connection& connection);

}  // namespace tk::x11
