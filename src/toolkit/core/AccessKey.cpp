#include "toolkit/core/AccessKey.h"

#include <cctype>

namespace tk {

AccessKeyText ParseAccessKeys(std::string_view caption) {
  AccessKeyText text;
  text.shown.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      text.shown += caption[i];
      continue;
    }
    if (++i == caption.size()) break;
    if (caption[i] != '&') text.marked.push_back(text.shown.size());
    text.shown += caption[i];
  }
  return text;
}

char AccessKeyOf(std::string_view caption) {
  const AccessKeyText text = ParseAccessKeys(caption);
  if (text.marked.empty()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text.shown[text.marked.front()])));
}

}  // namespace tk
