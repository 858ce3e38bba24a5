#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/msaa/MsaaContext.h"

namespace msaa_test {

// The controls' test form on a headless backend, and a context that keeps deferred work until the test
// runs it. Apart from the tests, which include windows.h, whose macros would rename the forms' names.
class MsaaRig : public tk::a11y::msaa::MsaaContext {
 public:
  MsaaRig();
  ~MsaaRig();

  tk::a11y::Accessible Form() const;
  tk::a11y::Accessible More() const;  // the "Stretch &more" button
  tk::a11y::Accessible Combo() const;
  // What the form's handlers did so far ("more", "change:Circles").
  const std::vector<std::string>& Log() const;
  void DisableForm();
  void DestroyForm();

  // The work deferred so far, run as the message loop would.
  std::size_t Deferred() const { return deferred_.size(); }
  void RunDeferred();

  const std::shared_ptr<tk::a11y::msaa::MsaaLink>& Link() const { return link_; }

 private:
  void* NativeHandle(tk::WindowHandle) override { return nullptr; }
  void Defer(std::function<void()> work) override { deferred_.push_back(std::move(work)); }
  std::optional<tk::a11y::Accessible> ObjectOfEventId(long) override { return std::nullopt; }

  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::vector<std::function<void()>> deferred_;
  std::shared_ptr<tk::a11y::msaa::MsaaLink> link_;
};

}  // namespace msaa_test
