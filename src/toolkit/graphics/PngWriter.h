#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "toolkit/graphics/Framebuffer.h"

namespace tk {

// An 8-bit RGB PNG of the framebuffer, its image data in stored (uncompressed) deflate blocks: captures
// are small, and this keeps the writer free of a compression library. With a mask (one byte a pixel,
// non-zero where transparent, as icons carry it) the PNG is RGBA, fully transparent there.
std::vector<std::uint8_t> EncodePng(const Framebuffer& framebuffer, std::span<const std::uint8_t> mask = {});

// Raises tk::Exception when the file cannot be written.
void WritePng(const std::filesystem::path& path, const Framebuffer& framebuffer,
              std::span<const std::uint8_t> mask = {});

}  // namespace tk
