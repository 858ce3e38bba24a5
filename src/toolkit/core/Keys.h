/*
 * Gives keys, modifier keys and mouse buttons the values that input events carry through the
 * toolkit.
 */
#pragma once

#include <cstdint>

namespace tk {

// Virtual-key codes, with the values Windows gives them; letters and digits are their upper-case ASCII.
namespace vk {
inline constexpr std::uint16_t Back = 0x08;
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Shift = 0x10;
inline constexpr std::uint16_t Control = 0x11;
inline constexpr std::uint16_t Menu = 0x12;  // Alt
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Prior = 0x21;
inline constexpr std::uint16_t Next = 0x22;
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t F4 = 0x73;
}  // namespace vk

using TShiftState = std::uint8_t;
// One bit each, so a state can hold several: Shift with Ctrl is 1 | 4 = 5, and shift & ssAlt tests
// for one. TForm clicks the default or cancel button only when the state is 0, that is, with no
// modifier held.
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

}  // namespace tk
