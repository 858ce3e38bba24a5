#pragma once

#include <oleacc.h>
#include <windows.h>

namespace tk::a11y::msaa {

// COM's and MSAA's functions, from libraries loaded when the first client asks: a program that no
// screen reader reads maps none of them.
struct OleLibraries {
  HRESULT(WINAPI* CoInitializeEx)(void* reserved, DWORD flags) = nullptr;
  HRESULT(WINAPI* CoDisconnectObject)(IUnknown* object, DWORD reserved) = nullptr;
  BSTR(WINAPI* SysAllocString)(const OLECHAR* text) = nullptr;
  LRESULT(WINAPI* LresultFromObject)(REFIID iid, WPARAM wParam, IUnknown* object) = nullptr;
  HRESULT(WINAPI* CreateStdAccessibleObject)(HWND hwnd, LONG objectId, REFIID iid, void** object) = nullptr;

  // Loads them once, and COM on this thread as a single-threaded apartment, so that clients' calls
  // arrive as messages of the program's own loop. Null when a library is missing.
  static const OleLibraries* Get();
};

}  // namespace tk::a11y::msaa
