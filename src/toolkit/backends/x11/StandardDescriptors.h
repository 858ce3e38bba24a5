#pragma once

namespace tk::x11 {

// Opens /dev/null on each of the descriptors 0 to 2 that is closed, so that no connection made later
// takes one of their numbers and receives what the program writes to stdout or stderr.
void OpenClosedStandardDescriptors();

}  // namespace tk::x11
