#pragma once

#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "toolkit/core/Component.h"
#include "toolkit/core/Exception.h"
#include "toolkit/core/Resources.h"
#include "toolkit/graphics/Color.h"

namespace tk {

// One value on the right of `Property = value` in a form description.
struct PropertyValue {
  enum class Kind : std::uint8_t { Integer, String, Identifier, Set, List };
  Kind kind = Kind::Integer;
  std::int64_t integer = 0;
  std::string text;                  // a string, or an identifier
  std::vector<PropertyValue> items;  // the members of a [set] or the items of a (list)

  // Each raises EReadError saying what was expected when the value is of another kind.
  int AsInt() const;
  const std::string& AsString() const;
  const std::string& AsIdent() const;
  std::vector<std::string> AsStringList() const;
  std::vector<std::string> AsIdentSet() const;
};

// True or False.
bool ParseBool(const PropertyValue& value);
// A colour name (clBtnFace, clBlack, ...) or an integer 0x00RRGGBB.
TColor ParseColor(const PropertyValue& value);

// What a property setter may ask of the description being read.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The root's handler of that name; raises EReadError when there is none of that signature.
  template <class Sig>
  std::function<Sig> Handler(const std::string& name) {
    std::any handler = FindHandler(name, typeid(std::function<Sig>));
    return std::any_cast<std::function<Sig>>(handler);
  }
  // The component of that name read so far; raises EReadError when there is none.
  virtual TComponent& Component(const std::string& name) = 0;

 protected:
  virtual std::any FindHandler(const std::string& name, std::type_index type) = 0;
};

// Sets one property; raises EReadError (or any toolkit error) with the problem, without the place:
// the reader adds the resource and the line.
using PropertySetter = std::function<void(TComponent&, const PropertyValue&, ReadContext&)>;

// A component class known by name: its factory and its property table. Properties not found in a
// class's own table are looked up in its base class's.
class ComponentClass {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  ComponentClass(std::string name, std::string base, Factory factory);

  const std::string& Name() const { return name_; }
  const ComponentClass* Base() const;
  bool CanCreate() const { return static_cast<bool>(factory_); }
  TComponent* Create(TComponent* owner) const { return factory_(owner); }
  const PropertySetter* FindProperty(std::string_view property) const;
  void AddProperty(std::string property, PropertySetter setter);

 private:
  std::string name_;
  std::string base_;
  Factory factory_;
  std::map<std::string, PropertySetter, std::less<>> properties_;
  // The base as found in the registry, kept until a class registers (which may replace it).
  mutable const ComponentClass* foundBase_ = nullptr;
  mutable unsigned baseFoundAt_ = ~0u;
};

// nullptr when no class of that name registered itself.
const ComponentClass* FindComponentClass(std::string_view name);
ComponentClass& RegisterComponentClass(std::string name, std::string base, ComponentClass::Factory factory);

// Registers T under `name` (with `base` for inherited properties) when constructed; each helper adds
// one property. Kept next to the class as a static object:
//   const auto kRegistration = tk::ClassRegistration<TButton>("TButton", "TWinControl")
//       .Bool("Default", &TButton::SetDefault);
template <class T>
class ClassRegistration {
 public:
  explicit ClassRegistration(std::string name, std::string base = {})
      : class_(&RegisterComponentClass(std::move(name), std::move(base), MakeFactory())) {}

  ClassRegistration& Property(std::string name,
                              std::function<void(T&, const PropertyValue&, ReadContext&)> set) {
    class_->AddProperty(std::move(name), [set = std::move(set)](TComponent& c, const PropertyValue& v,
                                                                ReadContext& ctx) { set(Self(c), v, ctx); });
    return *this;
  }

  template <class C, class A>
  ClassRegistration& Int(std::string name, void (C::*setter)(A)) {
    return Property(std::move(name),
                    [setter](T& t, const PropertyValue& v, ReadContext&) { (t.*setter)(v.AsInt()); });
  }

  template <class C>
  ClassRegistration& Bool(std::string name, void (C::*setter)(bool)) {
    return Property(std::move(name),
                    [setter](T& t, const PropertyValue& v, ReadContext&) { (t.*setter)(ParseBool(v)); });
  }

  template <class C, class A>
  ClassRegistration& String(std::string name, void (C::*setter)(A)) {
    return Property(std::move(name),
                    [setter](T& t, const PropertyValue& v, ReadContext&) { (t.*setter)(v.AsString()); });
  }

  template <class C, class A>
  ClassRegistration& Strings(std::string name, void (C::*setter)(A)) {
    return Property(std::move(name),
                    [setter](T& t, const PropertyValue& v, ReadContext&) { (t.*setter)(v.AsStringList()); });
  }

  template <class C>
  ClassRegistration& Colour(std::string name, void (C::*setter)(TColor)) {
    return Property(std::move(name),
                    [setter](T& t, const PropertyValue& v, ReadContext&) { (t.*setter)(ParseColor(v)); });
  }

  template <class C, class E>
  ClassRegistration& Enum(std::string name, void (C::*setter)(E),
                          std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, E>> table(names.begin(), names.end());
    return Property(std::move(name), [setter, table](T& t, const PropertyValue& v, ReadContext&) {
      const std::string& ident = v.AsIdent();
      for (const auto& [n, e] : table)
        if (n == ident) return (t.*setter)(e);
      throw EReadError("invalid value " + ident);
    });
  }

  // A [set] of flags, each name standing for a bit.
  template <class C, class S>
  ClassRegistration& Set(std::string name, void (C::*setter)(S),
                         std::initializer_list<std::pair<const char*, S>> names) {
    std::vector<std::pair<std::string, S>> table(names.begin(), names.end());
    return Property(std::move(name), [setter, table](T& t, const PropertyValue& v, ReadContext&) {
      S bits{};
      for (const std::string& ident : v.AsIdentSet()) {
        auto it =
            std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.first == ident; });
        if (it == table.end()) throw EReadError("invalid value " + ident);
        bits = static_cast<S>(bits | it->second);
      }
      (t.*setter)(bits);
    });
  }

  // Another component of the description, named by the value; it must come earlier in the description.
  template <class C, class R>
  ClassRegistration& Reference(std::string name, void (C::*setter)(R*)) {
    return Property(std::move(name), [setter](T& t, const PropertyValue& v, ReadContext& ctx) {
      auto* target = dynamic_cast<R*>(&ctx.Component(v.AsIdent()));
      if (!target) throw EReadError(v.AsIdent() + " cannot be referred to here");
      (t.*setter)(target);
    });
  }

  // An event bound to the form's handler of the name given.
  template <class C, class Sig>
  ClassRegistration& Event(std::string name, std::function<Sig> C::*member) {
    return Property(std::move(name), [member](T& t, const PropertyValue& v, ReadContext& ctx) {
      t.*member = ctx.Handler<Sig>(v.AsIdent());
    });
  }

  // A picture or an icon named by its embedded resource. A damaged one is named in the error, since
  // the fault is in that resource and not in the description.
  template <class C>
  ClassRegistration& Resource(std::string name,
                              void (C::*setter)(const std::string& resource, ResourceBytes bytes)) {
    return Property(std::move(name), [setter](T& t, const PropertyValue& v, ReadContext&) {
      const std::string& resource = v.AsIdent();
      if (!HasResource(resource)) throw EReadError("unknown resource " + resource);
      try {
        (t.*setter)(resource, FindEmbeddedResource(resource));
      } catch (const EReadError& e) {
        throw EReadError(resource + ": " + e.Message());
      }
    });
  }

 private:
  static T& Self(TComponent& c) { return static_cast<T&>(c); }
  static ComponentClass::Factory MakeFactory() {
    if constexpr (std::is_constructible_v<T, TComponent*> && !std::is_abstract_v<T>)
      return [](TComponent* owner) -> TComponent* { return new T(owner); };
    else
      return nullptr;
  }

  ComponentClass* class_;
};

}  // namespace tk
