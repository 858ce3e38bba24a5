#include "toolkit/core/ProgramTitle.h"

#include <algorithm>
#include <cctype>

namespace tk {

std::string ProgramTitle(std::string_view programPath) {
  // Either separator: a Windows path may use both, and a Linux file name has neither in practice.
  const std::size_t slash = programPath.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
  constexpr std::string_view kExe = ".exe";
  if (name.size() > kExe.size()) {
    const std::string_view tail = name.substr(name.size() - kExe.size());
    const bool exe = std::equal(tail.begin(), tail.end(), kExe.begin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    if (exe) name.remove_suffix(kExe.size());
  }
  return std::string(name);
}

}  // namespace tk
