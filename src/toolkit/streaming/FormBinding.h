#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <utility>

#include "toolkit/core/Component.h"

namespace tk {

// What a root component's class (a form's) offers its description: the fields that receive its
// components and the handlers that their events may name. A form class declares it once:
//   const tk::FormBinding& TForm1::Binding() {
//     static const tk::FormBinding binding = tk::FormBindingOf<TForm1>("TForm1")
//         .Field("Panel1", &TForm1::Panel1)
//         .Handler("FormCreate", &TForm1::FormCreate);
//     return binding;
//   }
// Its description is the resource named after the class in upper case (TFORM1).
class FormBinding {
 public:
  explicit FormBinding(std::string className) : className_(std::move(className)) {}

  const std::string& ClassName() const { return className_; }
  std::string ResourceName() const;

  enum class FieldResult { Bound, NoField, WrongType };
  FieldResult BindField(TComponent& root, const std::string& name, TComponent* component) const;

  // An std::function of the type asked for, bound to the root; empty when there is no such handler.
  // `found` tells a missing handler from one of another signature.
  std::any MakeHandler(TComponent& root, const std::string& name, std::type_index type, bool& found) const;

 protected:
  using FieldSetter = std::function<bool(TComponent&, TComponent*)>;
  struct HandlerEntry {
    std::type_index type;
    std::function<std::any(TComponent&)> make;
  };
  std::string className_;
  std::map<std::string, FieldSetter, std::less<>> fields_;
  std::map<std::string, HandlerEntry, std::less<>> handlers_;
};

template <class F>
class FormBindingOf : public FormBinding {
 public:
  using FormBinding::FormBinding;

  // The component of that name is stored in the field; it must be a C.
  template <class C>
  FormBindingOf& Field(std::string name, C* F::*field) {
    fields_.insert_or_assign(std::move(name), [field](TComponent& root, TComponent* component) {
      C* typed = dynamic_cast<C*>(component);
      if (!typed) return false;
      static_cast<F&>(root).*field = typed;
      return true;
    });
    return *this;
  }

  template <class... Args>
  FormBindingOf& Handler(std::string name, void (F::*method)(Args...)) {
    using Fn = std::function<void(Args...)>;
    handlers_.insert_or_assign(std::move(name),
                               HandlerEntry{typeid(Fn), [method](TComponent& root) -> std::any {
                                              F* self = &static_cast<F&>(root);
                                              return Fn([self, method](Args... args) {
                                                (self->*method)(std::forward<Args>(args)...);
                                              });
                                            }});
    return *this;
  }
};

}  // namespace tk
