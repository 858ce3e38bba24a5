#pragma once

#include <cstdint>

namespace tk {

// A colour is 0x00RRGGBB, or a system colour role: kSystemColorFlag with the role's index.
using TColor = std::uint32_t;

inline constexpr TColor kSystemColorFlag = 0x80000000u;

enum class SysColor : std::uint8_t {
  BtnFace,
  BtnShadow,
  BtnHighlight,
  DarkShadow,
  Window,
  WindowText,
  Highlight,
  HighlightText,
  GrayText,
};

inline constexpr TColor SystemColor(SysColor role) {
  return kSystemColorFlag | static_cast<TColor>(role);
}

inline constexpr TColor clBtnFace = SystemColor(SysColor::BtnFace);
inline constexpr TColor clBtnShadow = SystemColor(SysColor::BtnShadow);
inline constexpr TColor clBtnHighlight = SystemColor(SysColor::BtnHighlight);
inline constexpr TColor cl3DDkShadow = SystemColor(SysColor::DarkShadow);
inline constexpr TColor clWindow = SystemColor(SysColor::Window);
inline constexpr TColor clWindowText = SystemColor(SysColor::WindowText);
inline constexpr TColor clHighlight = SystemColor(SysColor::Highlight);
inline constexpr TColor clHighlightText = SystemColor(SysColor::HighlightText);
inline constexpr TColor clGrayText = SystemColor(SysColor::GrayText);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

// The classic Windows scheme.
inline constexpr TColor ColorToRGB(TColor color) {
  if (!(color & kSystemColorFlag)) return color & 0xFFFFFF;
  switch (static_cast<SysColor>(color & 0xFF)) {
    case SysColor::BtnFace:
      return 0xC0C0C0;
    case SysColor::BtnShadow:
      return 0x808080;
    case SysColor::BtnHighlight:
      return 0xFFFFFF;
    case SysColor::DarkShadow:
      return 0x000000;
    case SysColor::Window:
      return 0xFFFFFF;
    case SysColor::WindowText:
      return 0x000000;
    case SysColor::Highlight:
      return 0x000080;
    case SysColor::HighlightText:
      return 0xFFFFFF;
    case SysColor::GrayText:
      return 0x808080;
  }
  return 0;
}

}  // namespace tk
