/*
 * Looks up a form class's fields and event handlers by name, reporting an unknown name separately
 * from a type mismatch.
 */
#include "toolkit/forms/FormBinding.h"

#include <cctype>

namespace tk {

std::string FormBinding::ResourceName() const {
  std::string name = className_;
  // The cast matters because toupper is undefined for negative char values.
  for (char& c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

FormBinding::FieldResult FormBinding::BindField(TForm& form, const std::string& name,
                                                TComponent* component) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return FieldResult::NoField;
  return it->second(form, component) ? FieldResult::Bound : FieldResult::WrongType;
}

std::any FormBinding::MakeHandler(TForm& form, const std::string& name, std::type_index type,
                                  bool& found) const {
  auto it = handlers_.find(name);
  found = it != handlers_.end();
  // A name registered with another type returns an empty any but leaves found true.
  if (!found || it->second.type != type) return {};
  return it->second.make(form);
}

}  // namespace tk
