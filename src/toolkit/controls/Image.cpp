/*
 * Places a picture inside the control's bounds and draws it clipped to them. The picture's change
 * handler and both setters only invalidate; PictureRect works out the placement anew at each
 * paint.
 */
#include "toolkit/controls/Image.h"

#include "toolkit/graphics/Canvas.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

namespace {

int FloorHalf(int value) {
  // Rounds down for negatives too, where plain division rounds towards zero: -5 gives -3, not -2.
  // A picture 15 wide centred in 10 thus starts at -3.
  return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

}  // namespace

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  picture_.OnChange = [this] { Invalidate(); };
}

void TImage::SetPictureResource(const std::string& resource, ResourceBytes bytes) {
  // Repainting is left to the OnChange handler set in the constructor.
  picture_.LoadFromResourceBytes(resource, bytes);
}

void TImage::SetStretch(bool value) {
  if (value == stretch_) return;
  stretch_ = value;
  Invalidate();
}

void TImage::SetCenter(bool value) {
  if (value == center_) return;
  center_ = value;
  Invalidate();
}

TRect TImage::PictureRect() const {
  // Stretch wins when Center is set too.
  if (stretch_) return ClientRect();
  if (center_) {
    return TRect::FromSize(FloorHalf(Width() - picture_.Width()), FloorHalf(Height() - picture_.Height()),
                           picture_.Width(), picture_.Height());
  }
  return TRect::FromSize(0, 0, picture_.Width(), picture_.Height());
}

void TImage::Paint(TCanvas& canvas) {
  const ImageData* image = picture_.Image();
  // Without an image nothing is painted, so the parent shows through.
  if (!image) return;
  // Never past the image's own bounds, whatever the dirty region.
  CanvasStateGuard saved(canvas);
  canvas.IntersectClipRect(ClientRect());
  canvas.StretchDraw(PictureRect(), *image);
}

namespace {

const auto kImageClass = ClassRegistration<TImage>("TImage", "TControl")
                             .Resource("Picture", &TImage::SetPictureResource)
                             .Bool("Stretch", &TImage::SetStretch)
                             .Bool("Center", &TImage::SetCenter);

}  // namespace

}  // namespace tk
