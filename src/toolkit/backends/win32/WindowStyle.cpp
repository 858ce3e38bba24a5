#include "toolkit/backends/win32/WindowStyle.h"

#include <windows.h>

namespace tk::win32 {

WindowStyle StyleFor(const WindowDesc& desc) {
  WindowStyle s;
  s.style = WS_CAPTION | WS_CLIPCHILDREN;
  if (desc.closeBox) s.style |= WS_SYSMENU;
  if (desc.minimizeBox) s.style |= WS_MINIMIZEBOX;
  if (desc.maximizeBox) s.style |= WS_MAXIMIZEBOX;
  if (desc.kind == WindowKind::Main) {
    s.style |= WS_OVERLAPPED;
    s.exStyle = WS_EX_APPWINDOW;
  } else {
    s.style |= WS_POPUP;
    // A dialog frame, and no icon in the caption. An owned window has no taskbar button; a box with no
    // owner stands for the program there.
    s.exStyle = WS_EX_DLGMODALFRAME | (desc.owner ? 0 : WS_EX_APPWINDOW);
  }
  return s;
}

}  // namespace tk::win32
