#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tk {

using ResourceBytes = std::span<const std::uint8_t>;

// Resources are compiled into the binary; each embedded file registers itself under its name.
class ResourceRegistration {
 public:
  ResourceRegistration(std::string_view name, ResourceBytes bytes);
};

// Raises EResNotFound when no resource of that name was linked in.
ResourceBytes FindEmbeddedResource(std::string_view name);
bool HasResource(std::string_view name);

}  // namespace tk
