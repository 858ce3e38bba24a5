#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// A resource of a Windows executable as wrestool extracts it (`selector`: --raw, --type=..., --name=...);
// empty when there is none.
std::string Resource(const std::string& executable, const std::vector<std::string>& selector);

// The ASCII text as UTF-16LE with its terminating NUL, as resources store names and strings.
std::string Utf16(const std::string& ascii);
std::uint32_t Dword(const std::string& bytes, std::size_t at);

// In a version resource: where the value of the block named `key` begins (npos when there is none),
// and a string value as ASCII.
std::size_t ValueOffset(const std::string& version, const std::string& key);
std::string VersionString(const std::string& version, const std::string& key);

}  // namespace e2e
