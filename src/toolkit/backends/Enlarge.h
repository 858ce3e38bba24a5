#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/Geometry.h"

namespace tk {

// Copies `rect` of `source` (clipped to it) into a buffer at `factor` times its size, by nearest
// neighbour: each source pixel becomes a factor x factor block. `target` is the buffer's top-left
// pixel, in which the block of source pixel (x, y) starts at (x * factor, y * factor); `stride` is
// the distance between its rows in pixels. Factor 1 is a plain copy.
void Enlarge(const Framebuffer& source, const TRect& rect, int factor, std::uint32_t* target,
             std::ptrdiff_t stride);

// One row: `count` pixels of `from` into `count * factor` of `to`, for a backend that converts each
// enlarged row before it repeats it.
void EnlargeRow(const std::uint32_t* from, int count, int factor, std::uint32_t* to);

// The same into a framebuffer of the enlarged size.
void Enlarge(const Framebuffer& source, const TRect& rect, int factor, Framebuffer& target);

}  // namespace tk
