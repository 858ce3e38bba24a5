/*
 * Builds the enlarged icon in row order, dividing each target position by the factor to find its
 * source pixel; an empty icon or a factor below 1 gives an empty image.
 */
#include "toolkit/backends/ScaledIcon.h"

namespace tk {

ArgbImage ScaledIcon(const ImageData& icon, int factor) {
  ArgbImage out;
  if (icon.IsEmpty() || factor < 1) return out;
  out.width = icon.width * factor;
  out.height = icon.height * factor;
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // At factor 3, target columns 3 to 5 all read source column 1.
      const int sx = x / factor, sy = y / factor;
      out.pixels.push_back(icon.TransparentAt(sx, sy) ? 0 : 0xFF000000u | icon.ColorAt(sx, sy));
    }
  return out;
}

}  // namespace tk
