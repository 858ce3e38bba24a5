#pragma once

#include <cstddef>
#include <cstdint>

namespace tk {

// A colour is 0x00RRGGBB, or a system colour role: kSystemColorFlag with the role's index. A Palette
// says what each role looks like.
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
  BtnText,
  // A window frame that a backend draws itself, where no window manager draws one.
  ActiveCaption,
  InactiveCaption,
  CaptionText,
  InactiveCaptionText,
  Desktop,
};
inline constexpr std::size_t kSysColorCount = static_cast<std::size_t>(SysColor::Desktop) + 1;

// BtnHighlight, index 2, becomes 0x80000002.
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
inline constexpr TColor clBtnText = SystemColor(SysColor::BtnText);
inline constexpr TColor clActiveCaption = SystemColor(SysColor::ActiveCaption);
inline constexpr TColor clInactiveCaption = SystemColor(SysColor::InactiveCaption);
inline constexpr TColor clCaptionText = SystemColor(SysColor::CaptionText);
inline constexpr TColor clInactiveCaptionText = SystemColor(SysColor::InactiveCaptionText);
inline constexpr TColor clBackground = SystemColor(SysColor::Desktop);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

}  // namespace tk
