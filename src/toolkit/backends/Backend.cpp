/*
 * Default centring, for backends whose screen, client and frame sizes share one unit.
 */
#include "toolkit/backends/Backend.h"

#include "toolkit/backends/ScaleMap.h"

namespace tk {

void Backend::CentreWindow(WindowHandle window, TSize clientSize) {
  MoveWindow(window, CentredOuterPosition(ScreenSize(), clientSize, WindowFrame(window)));
}

}  // namespace tk
