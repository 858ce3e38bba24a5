// What the program's pictures show, for people who read the windows through a screen reader.
#include "toolkit/core/Resources.h"

namespace {

const tk::ResourceDescription kBubbles("BUBBLES", "Bubbles");
const tk::ResourceDescription kStone("STONE", "Carved Stone");
const tk::ResourceDescription kCircles("CIRCLES", "Circles");
const tk::ResourceDescription kIcon("MAINICON", "Program icon");

}  // namespace
