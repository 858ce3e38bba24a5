/*
 * Binds the COM and MSAA functions at run time and hands out one shared table of pointers. The
 * first request loads the libraries, resolves the names and initializes COM on the calling thread;
 * later requests get the same answer, including null after a failure.
 */
#include "toolkit/accessibility/msaa/OleLibraries.h"

namespace tk::a11y::msaa {
namespace {

template <typename Function>
bool Find(HMODULE library, const char* name, Function*& into) {
  into =
      library ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
  return into != nullptr;
}

OleLibraries* Load() {
  static OleLibraries libraries;
  HMODULE ole = LoadLibraryW(L"ole32.dll");
  HMODULE automation = LoadLibraryW(L"oleaut32.dll");
  HMODULE accessibility = LoadLibraryW(L"oleacc.dll");
  // The chain stops at the first name not found. The half-filled table stays hidden, because the
  // caller then gets null.
  const bool found = Find(ole, "CoInitializeEx", libraries.CoInitializeEx) &&
                     Find(ole, "CoDisconnectObject", libraries.CoDisconnectObject) &&
                     Find(automation, "SysAllocString", libraries.SysAllocString) &&
                     Find(accessibility, "LresultFromObject", libraries.LresultFromObject) &&
                     Find(accessibility, "CreateStdAccessibleObject", libraries.CreateStdAccessibleObject);
  if (!found) return nullptr;
  // S_FALSE when COM was already initialized on this thread, which is as good.
  if (FAILED(libraries.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return nullptr;
  return &libraries;
}

}  // namespace

const OleLibraries* OleLibraries::Get() {
  // Initialized once, so a failed load is not tried again.
  static const OleLibraries* const libraries = Load();
  return libraries;
}

}  // namespace tk::a11y::msaa
