#pragma once

#include <string_view>

#include "toolkit/streaming/ClassRegistry.h"
#include "toolkit/streaming/FormBinding.h"

namespace tk {

// Reads a text form description into `root`, whose own properties are those of `rootClass`: nested
// `object Name: TClass ... end` blocks with one `Property = value` a line. The components it creates
// are owned by the root and placed in their enclosing component. Every failure raises EReadError
// "<resource>(<line>): <problem>".
void ReadFormDescription(TComponent& root, const ComponentClass& rootClass, const FormBinding& binding,
                         std::string_view resource, std::string_view text);

}  // namespace tk
