#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Geometry.h"
#include "toolkit/graphics/ImageData.h"

namespace tk {

class TFont;

// A control's state as the painter needs it.
using TControlState = std::uint8_t;
inline constexpr TControlState csEnabled = 1;
inline constexpr TControlState csPressed = 2;
inline constexpr TControlState csFocused = 4;
inline constexpr TControlState csDefault = 8;

enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// Every classic 3D frame, drawn with colour roles only. Each frame returns the rectangle inside it.
class StylePainter {
 public:
  // One ring: `topLeft` on the top and left edges, `bottomRight` on the bottom and right.
  static TRect Ring(TCanvas& canvas, TRect rect, TColor topLeft, TColor bottomRight);
  // A panel bevel of `width` rings; bvNone draws nothing and keeps the rectangle.
  static TRect Bevel(TCanvas& canvas, TRect rect, TBevelCut cut, int width);
  // A push button filled with the face colour; the default one has one more black ring outside.
  // Returns the content rectangle, shifted one pixel down and right while pressed.
  static TRect Button(TCanvas& canvas, TRect rect, TControlState state);
  // Where a push button's focus rectangle goes.
  static TRect ButtonFocusRect(TRect rect);
  // The two-ring sunken edge of a field, filled with the window colour.
  static TRect SunkenField(TCanvas& canvas, TRect rect);
  // The small button of a drop-down list, with its black triangle.
  static void DropDownButton(TCanvas& canvas, TRect rect, TControlState state);
  // Text at x, y in `color`; disabled text is grey with a highlight copy one pixel down and right.
  static void Text(TCanvas& canvas, int x, int y, std::string_view text, const TFont& font, TColor color,
                   TControlState state, bool accel);
  // A glyph: enabled as it is, disabled as an etched outline of its dark pixels.
  static void Glyph(TCanvas& canvas, int x, int y, const ImageData& glyph, TControlState state);
};

}  // namespace tk
