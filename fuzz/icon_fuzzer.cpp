#include <cstdint>
#include <cstdlib>
#include <span>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/BitmapCodec.h"
#include "toolkit/graphics/ImageData.h"

// Any bytes either decode or raise EReadError; what decodes is a consistent picture with a mask for
// every pixel, and one that an icon file can hold survives encoding and decoding again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tk::ImageData image;
  try {
    image = tk::DecodeIcon(std::span(data, size));
  } catch (const tk::EReadError&) {
    return 0;
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  const bool consistent = image.width > 0 && image.height > 0 && image.mask.size() == pixels &&
                          (image.IsPalettised() ? image.indices.size() == pixels && image.rgb.empty()
                                                : image.rgb.size() == pixels && image.indices.empty());
  if (!consistent) std::abort();
  for (std::uint8_t index : image.indices)
    if (index >= image.palette.size()) std::abort();
  for (std::uint8_t bit : image.mask)
    if (bit > 1) std::abort();
  if (image.width <= 256 && image.height <= 256 && tk::DecodeIcon(tk::EncodeIcon(image)) != image)
    std::abort();
  return 0;
}
