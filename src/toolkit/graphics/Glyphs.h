#pragma once

#include "toolkit/graphics/ImageData.h"

namespace tk {

// The toolkit's own pixel art, in the 16-colour palette; background pixels are transparent. The button
// glyphs' black, grey, silver and white are colour roles, resolved when they are drawn.
namespace glyphs {

// 18 x 18 button glyphs.
const ImageData& Close();  // an open door under a lit green sign
const ImageData& Help();   // a question mark

// 32 x 32 message box icons.
const ImageData& Question();  // a speech balloon holding a question mark
const ImageData& Error();     // a red disc with a white cross

}  // namespace glyphs

}  // namespace tk
