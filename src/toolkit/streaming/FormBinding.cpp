/*
 * Looks up a form's fields and event handlers by name, telling an unknown name from a type
 * mismatch.
 */
#include "toolkit/streaming/FormBinding.h"

#include <cctype>

namespace tk {

std::string FormBinding::ResourceName() const {
  std::string name = className_;
  for (char& c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

FormBinding::FieldResult FormBinding::BindField(TComponent& root, const std::string& name,
                                                TComponent* component) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return FieldResult::NoField;
  return it->second(root, component) ? FieldResult::Bound : FieldResult::WrongType;
}

std::any FormBinding::MakeHandler(TComponent& root, const std::string& name, std::type_index type,
                                  bool& found) const {
  auto it = handlers_.find(name);
  found = it != handlers_.end();
  // The types must be identical: a std::function whose argument differs only by a reference is a
  // mismatch, giving an empty any with found true.
  if (!found || it->second.type != type) return {};
  return it->second.make(root);
}

}  // namespace tk
