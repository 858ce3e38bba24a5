#pragma once

#include <string>

namespace tk::win32 {

// UTF-8 as the toolkit keeps its text; bytes that are not UTF-8 are read as Windows-1252, as the
// toolkit's own text drawing reads them.
std::wstring Widen(const std::string& text);
// UTF-16 from the system, as UTF-8.
std::string Narrow(const std::wstring& text);
// The system's message for an error code, as UTF-8, without its line break.
std::string SystemMessage(unsigned long error);

}  // namespace tk::win32
