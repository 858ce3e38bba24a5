/*
 * Finds the running program's name, from the module path on Windows and from the C library's
 * program_invocation_short_name elsewhere.
 */
#include "toolkit/core/ProgramName.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#endif

namespace tk {

#ifdef _WIN32
std::string ProgramName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  // With no separator find_last_of gives npos, and npos + 1 is 0, so nothing is erased.
  name.erase(0, name.find_last_of(L"\\/") + 1);
  // Only the last extension goes: Demo.v2.exe becomes Demo.v2. A dot in first place stays.
  if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0) name.erase(dot);
  std::string narrow(
      static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                                   nullptr, 0, nullptr, nullptr)),
      '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), narrow.data(),
                      static_cast<int>(narrow.size()), nullptr, nullptr);
  return narrow;
}
#else
std::string ProgramName() {
  return program_invocation_short_name;
}
#endif

}  // namespace tk
