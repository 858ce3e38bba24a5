#pragma once

#include <string_view>

#include "toolkit/forms/FormBinding.h"

namespace tk {

class TForm;

// Reads a text form description into `form`: nested `object Name: TClass ... end` blocks with one
// `Property = value` a line. Every failure raises EReadError "<resource>(<line>): <problem>".
void ReadFormDescription(TForm& form, const FormBinding& binding, std::string_view resource,
                         std::string_view text);

}  // namespace tk
