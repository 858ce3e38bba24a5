#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/Color.h"

namespace tk {

// What each system colour role looks like, resolved when a colour is drawn. The window system supplies
// the palette (the user's own colours where it has them); the classic Windows scheme is the default.
class Palette {
 public:
  static constexpr Palette Classic() { return Palette(); }

  constexpr std::uint32_t operator[](SysColor role) const { return rgb_[static_cast<std::size_t>(role)]; }
  constexpr void Set(SysColor role, std::uint32_t rgb) {
    rgb_[static_cast<std::size_t>(role)] = rgb & 0xFFFFFF;
  }

  // 0x00RRGGBB for a colour or a role; an unknown role is black.
  constexpr std::uint32_t Resolve(TColor color) const {
    if (!(color & kSystemColorFlag)) return color & 0xFFFFFF;
    const std::size_t role = color & 0xFF;
    return role < kSysColorCount ? rgb_[role] : 0;
  }

  friend constexpr bool operator==(const Palette&, const Palette&) = default;

 private:
  constexpr Palette() = default;

  // In the order of SysColor.
  std::array<std::uint32_t, kSysColorCount> rgb_ = {
      0xC0C0C0,  // button face
      0x808080,  // button shadow
      0xFFFFFF,  // button highlight
      0x000000,  // dark shadow
      0xFFFFFF,  // window
      0x000000,  // window text
      0x000080,  // highlight
      0xFFFFFF,  // highlight text
      0x808080,  // grey text
      0x000000,  // button text
      0x000080,  // active caption
      0x808080,  // inactive caption
      0xFFFFFF,  // caption text
      0xC0C0C0,  // inactive caption text
      0x008080,  // desktop
  };
};

}  // namespace tk
