#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tk {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An owner destroys what it owns when it is destroyed, the last created first.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TComponent* Owner() const { return owner_; }

  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* FindComponent(const std::string& name) const;

  // Destroys every owned component now, the last created first.
  void DestroyComponents();

  // Set while a description is read into the component. Loaded runs once all of it is read, so that
  // settings that depend on each other (a label's size on its text, width and wrapping) apply together.
  bool Loading() const { return loading_; }
  void SetLoading() { loading_ = true; }
  virtual void Loaded() { loading_ = false; }
  // A description places the component inside the one it is written in; false when it cannot stand
  // there. Only controls have a place.
  virtual bool SetParentComponent(TComponent&) { return true; }

 private:
  void RemoveComponent(TComponent* component);

  std::string name_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};

}  // namespace tk
