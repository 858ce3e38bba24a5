#pragma once

// The same names as windows.h's macros, which stay inside the Win32 backend.
#ifdef MB_OK
#error "windows.h was included before toolkit/forms/MessageBoxFlags.h"
#endif

namespace tk {

// Flags of Application->MessageBox, and the buttons it returns.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;

inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

}  // namespace tk
