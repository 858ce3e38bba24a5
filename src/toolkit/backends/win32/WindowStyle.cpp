#include "toolkit/backends/win32/WindowStyle.h"

#include <windows.h>

namespace tk::win32 {

WindowStyle StyleFor(const WindowDesc& desc) {
  WindowStyle s;
  s.style = WS_CAPTION | WS_CLIPCHILDREN;
  // A box that must be answered still has its close box, disabled, and its window menu.
  if (desc.closeBox || desc.kind == WindowKind::ModalBox) s.style |= WS_SYSMENU;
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

void FitWindowMenu(HWND hwnd, const WindowDesc& desc) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  if (desc.kind == WindowKind::Main) {
    // Shown greyed, as for any window without those boxes.
    if (!desc.minimizeBox) EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
    if (!desc.maximizeBox) EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
  } else {
    // A dialog's menu: Move and Close.
    for (const UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
      DeleteMenu(menu, command, MF_BYCOMMAND);
  }
  // Disabling Close disables the close box with it.
  if (!desc.closeBox) EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

}  // namespace tk::win32
