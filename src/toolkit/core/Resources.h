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

// What a picture resource shows, in a few words for those who cannot see it (screen readers read
// them); kept beside the resource's name by the program that embeds it.
class ResourceDescription {
 public:
  ResourceDescription(std::string_view name, std::string_view text);
};

// The words registered for a resource; empty when there are none.
std::string_view DescribeResource(std::string_view name);

// Raises EResNotFound when no resource of that name was linked in.
ResourceBytes FindEmbeddedResource(std::string_view name);
bool HasResource(std::string_view name);

}  // namespace tk
