/*
 * Fetches a resource's raw bytes through wrestool and searches them as a plain byte string,
 * without parsing the block structure. A key is encoded as UTF-16, found by its first occurrence,
 * and its value read from the next aligned offset.
 */
#include "VersionResource.h"

#include "Process.h"

namespace e2e {

std::string Resource(const std::string& executable, const std::vector<std::string>& selector) {
  std::vector<std::string> argv{"wrestool", "--extract"};
  argv.insert(argv.end(), selector.begin(), selector.end());
  argv.push_back(executable);
  const ToolResult r = RunTool(argv, "");
  return r.exitCode == 0 ? r.output : std::string();
}

std::string Utf16(const std::string& ascii) {
  std::string wide;
  for (char c : ascii) {
    wide += c;
    wide += '\0';
  }
  return wide + std::string(2, '\0');
}

std::uint32_t Dword(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Goes from the highest byte down, so the bytes 78 56 34 12 give 0x12345678.
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

// After the NUL-ended UTF-16 name, on the next 32-bit boundary of the resource.
std::size_t ValueOffset(const std::string& version, const std::string& key) {
  const auto at = version.find(Utf16(key));
  if (at == std::string::npos) return std::string::npos;
  // A 6-byte key found at 8 ends at 14, and (14 + 3) / 4 * 4 gives 16.
  return (at + Utf16(key).size() + 3) / 4 * 4;
}

std::string VersionString(const std::string& version, const std::string& key) {
  std::size_t at = ValueOffset(version, key);
  if (at == std::string::npos) return "(missing)";
  std::string value;
  for (; at + 1 < version.size() && (version[at] || version[at + 1]); at += 2)
    value += version[at];
  return value;
}

}  // namespace e2e
