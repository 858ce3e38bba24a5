#pragma once

#include <string>

#include "toolkit/controls/Control.h"
#include "toolkit/core/Resources.h"
#include "toolkit/graphics/Picture.h"

namespace tk {

// Shows a picture: at its own size from the top-left, centred, or stretched into the whole bounds
// (nearest neighbour, so only the picture's own colours are drawn). A change of picture repaints and
// keeps the bounds.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // The picture named by an embedded resource, as a description gives it.
  void SetPictureResource(const std::string& resource, ResourceBytes bytes);

  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);

  // Where the picture lands in client coordinates.
  TRect PictureRect() const;
  void Paint(TCanvas& canvas) override;

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
};

}  // namespace tk
