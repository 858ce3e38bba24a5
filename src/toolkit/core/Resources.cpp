#include "toolkit/core/Resources.h"

#include <map>
#include <string>

#include "toolkit/core/Exception.h"

namespace tk {
namespace {

// A function-local static, so that registrations from other translation units work whatever the
// order of static initialisation.
std::map<std::string, ResourceBytes, std::less<>>& Table() {
  static std::map<std::string, ResourceBytes, std::less<>> table;
  return table;
}

std::map<std::string, std::string, std::less<>>& Descriptions() {
  static std::map<std::string, std::string, std::less<>> descriptions;
  return descriptions;
}

}  // namespace

ResourceDescription::ResourceDescription(std::string_view name, std::string_view text) {
  Descriptions().insert_or_assign(std::string(name), std::string(text));
}

std::string_view DescribeResource(std::string_view name) {
  auto it = Descriptions().find(name);
  return it == Descriptions().end() ? std::string_view() : std::string_view(it->second);
}

ResourceRegistration::ResourceRegistration(std::string_view name, ResourceBytes bytes) {
  Table().insert_or_assign(std::string(name), bytes);
}

ResourceBytes FindEmbeddedResource(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) throw EResNotFound("Resource " + std::string(name) + " not found");
  return it->second;
}

bool HasResource(std::string_view name) {
  return Table().find(name) != Table().end();
}

}  // namespace tk
