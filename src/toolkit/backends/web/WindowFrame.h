#pragma once

#include "toolkit/backends/Backend.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/ImageData.h"

namespace tk::web {

// The classic frame that the page draws around each window, where no window manager draws one: three
// rings of border, an 18-pixel caption and a line below it.
inline constexpr FrameExtents kFrameExtents{3, 22, 3, 3};

enum class FramePart : std::uint8_t { Outside, Border, Caption, CloseBox, MaximizeBox, MinimizeBox, Client };

// What a window looks like now, for painting its frame.
struct FrameLook {
  bool active = false;
  bool closeBoxPressed = false;
  const ImageData* icon = nullptr;  // the small icon at the caption's left, if any
};

// The frame's rectangles for a window whose outer rectangle starts at (0, 0).
TRect CaptionRect(TSize outer);
TRect CaptionBoxRect(TSize outer, FramePart box);  // CloseBox, MaximizeBox or MinimizeBox
TSize OuterSize(TSize client);

// The part of the frame under `point`, relative to the outer top-left. A box the window does not have
// is caption.
FramePart HitFrame(const WindowDesc& desc, TSize outer, TPoint point);

// Paints the frame of `desc` with its outer top-left at `origin`; the client area is left alone.
void PaintFrame(TCanvas& canvas, TPoint origin, const WindowDesc& desc, const FrameLook& look);

}  // namespace tk::web
