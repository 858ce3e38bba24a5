#pragma once

#include <cstdint>

#include "toolkit/graphics/Palette.h"

namespace tk::test {

// The pixel a colour role shows in the classic scheme, which the headless backend has by default.
constexpr std::uint32_t Rgb(TColor color) {
  return Palette::Classic().Resolve(color);
}

// A pixel of the dotted focus rectangle over a pixel of this colour.
constexpr std::uint32_t Inverted(std::uint32_t rgb) {
  return rgb ^ 0xFFFFFF;
}

}  // namespace tk::test
