#include "toolkit/streaming/ClassRegistry.h"

#include <limits>
#include <memory>

namespace tk {
namespace {

// A function-local static, so that registrations from any translation unit find it constructed.
std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>>& Classes() {
  static std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> classes;
  return classes;
}

// Counts registrations, so that a class's base found before a later one is looked up again.
unsigned& Registrations() {
  static unsigned registrations = 0;
  return registrations;
}

const char* KindName(PropertyValue::Kind kind) {
  switch (kind) {
    case PropertyValue::Kind::Integer:
      return "an integer";
    case PropertyValue::Kind::String:
      return "a string";
    case PropertyValue::Kind::Identifier:
      return "an identifier";
    case PropertyValue::Kind::Set:
      return "a set";
    case PropertyValue::Kind::List:
      return "a list";
  }
  return "a value";
}

// Strings and identifiers share the text field, so the kind is what tells 'True' the string from
// True the identifier.
void Expect(const PropertyValue& value, PropertyValue::Kind kind) {
  if (value.kind != kind)
    throw EReadError(std::string("expected ") + KindName(kind) + ", found " + KindName(value.kind));
}

}  // namespace

int PropertyValue::AsInt() const {
  Expect(*this, Kind::Integer);
  // Compared in 64 bits before narrowing, so 3000000000 raises an error instead of wrapping to a
  // negative int.
  if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max())
    throw EReadError("integer out of range");
  return static_cast<int>(integer);
}

const std::string& PropertyValue::AsString() const {
  Expect(*this, Kind::String);
  return text;
}

const std::string& PropertyValue::AsIdent() const {
  Expect(*this, Kind::Identifier);
  return text;
}

// The items are checked one by one, so a single non-string item raises an error and no partial
// list is returned.
std::vector<std::string> PropertyValue::AsStringList() const {
  Expect(*this, Kind::List);
  std::vector<std::string> strings;
  for (const PropertyValue& item : items)
    strings.push_back(item.AsString());
  return strings;
}

std::vector<std::string> PropertyValue::AsIdentSet() const {
  Expect(*this, Kind::Set);
  std::vector<std::string> idents;
  for (const PropertyValue& item : items)
    idents.push_back(item.AsIdent());
  return idents;
}

bool ParseBool(const PropertyValue& value) {
  const std::string& ident = value.AsIdent();
  // The match is case-sensitive: "true" is rejected.
  if (ident == "True") return true;
  if (ident == "False") return false;
  throw EReadError("invalid value " + ident);
}

TColor ParseColor(const PropertyValue& value) {
  if (value.kind == PropertyValue::Kind::Integer) {
    if (value.integer < 0 || value.integer > 0xFFFFFF) throw EReadError("colour out of range");
    return static_cast<TColor>(value.integer);
  }
  static const std::pair<const char*, TColor> kNames[] = {
      {"clBtnFace", clBtnFace},
      {"clBtnShadow", clBtnShadow},
      {"clBtnHighlight", clBtnHighlight},
      {"cl3DDkShadow", cl3DDkShadow},
      {"clWindow", clWindow},
      {"clWindowText", clWindowText},
      {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText},
      {"clGrayText", clGrayText},
      {"clBlack", clBlack},
      {"clWhite", clWhite},
  };
  // Integers were handled above, so a string, set or list raises the kind error here, before names
  // are compared.
  const std::string& ident = value.AsIdent();
  for (const auto& [name, color] : kNames)
    if (ident == name) return color;
  throw EReadError("invalid value " + ident);
}

ComponentClass::ComponentClass(std::string name, std::string base, Factory factory)
    : name_(std::move(name)), base_(std::move(base)), factory_(std::move(factory)) {}

const ComponentClass* ComponentClass::Base() const {
  if (baseFoundAt_ != Registrations()) {
    foundBase_ = base_.empty() ? nullptr : FindComponentClass(base_);
    baseFoundAt_ = Registrations();
  }
  return foundBase_;
}

const PropertySetter* ComponentClass::FindProperty(std::string_view property) const {
  // The search starts at the class itself, so its own setter hides one of the same name in a base.
  for (const ComponentClass* c = this; c; c = c->Base()) {
    auto it = c->properties_.find(property);
    if (it != c->properties_.end()) return &it->second;
  }
  return nullptr;
}

void ComponentClass::AddProperty(std::string property, PropertySetter setter) {
  // Adding a name again replaces its setter in place. Map nodes do not move, so pointers returned
  // by FindProperty survive later additions.
  properties_.insert_or_assign(std::move(property), std::move(setter));
}

const ComponentClass* FindComponentClass(std::string_view name) {
  auto it = Classes().find(name);
  return it == Classes().end() ? nullptr : it->second.get();
}

ComponentClass& RegisterComponentClass(std::string name, std::string base, ComponentClass::Factory factory) {
  auto entry = std::make_unique<ComponentClass>(name, std::move(base), std::move(factory));
  auto& slot = Classes()[std::move(name)];
  slot = std::move(entry);
  ++Registrations();
  return *slot;
}

}  // namespace tk
