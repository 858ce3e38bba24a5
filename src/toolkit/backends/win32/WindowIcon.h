#pragma once

#include "toolkit/graphics/ImageData.h"

namespace tk::win32 {

// A system icon made from a decoded picture, its transparent pixels left out; freed with the object.
class WindowIcon {
 public:
  explicit WindowIcon(const ImageData& image);
  ~WindowIcon();
  WindowIcon(const WindowIcon&) = delete;
  WindowIcon& operator=(const WindowIcon&) = delete;

  void* Handle() const { return icon_; }  // an HICON

 private:
  void* icon_ = nullptr;
};

}  // namespace tk::win32
