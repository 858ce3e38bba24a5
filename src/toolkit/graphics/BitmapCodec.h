#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/graphics/ImageData.h"

namespace tk {

// Windows bitmap (.bmp) and icon (.ico) files. The decoders take untrusted bytes: anything damaged or
// unsupported raises EReadError saying what is wrong, and nothing outside the span is ever read.

// Uncompressed bitmaps of 1, 4, 8 or 24 bits a pixel, stored bottom-up or top-down.
ImageData DecodeBitmap(std::span<const std::uint8_t> bytes);

// The best 32 x 32 image of an icon file (the deepest one; the first image when none is 32 x 32), with its
// transparency mask in ImageData::mask.
ImageData DecodeIcon(std::span<const std::uint8_t> bytes);

// Stored bottom-up, uncompressed, with exactly the image's palette. Raises std::invalid_argument on an
// inconsistent image.
std::vector<std::uint8_t> EncodeBitmap(const ImageData& image);

// An icon file with the one image; an empty mask is written as all opaque.
std::vector<std::uint8_t> EncodeIcon(const ImageData& image);

}  // namespace tk
