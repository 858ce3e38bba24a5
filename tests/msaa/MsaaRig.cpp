/*
 * Hosts the controls' test form without a screen and plays the context that accessibility objects
 * call into. Objects reach the rig through the shared link, and the work they defer stays queued
 * until RunDeferred.
 */
#include "MsaaRig.h"

#include "controls/ControlsRig.h"

namespace msaa_test {

using tk::a11y::Accessible;

struct MsaaRig::Parts {
  tk::test::HeadlessApp host;
  tk::test::TTestForm* form = nullptr;
  std::vector<std::string> noLog;
};

MsaaRig::MsaaRig() : parts_(std::make_unique<Parts>()), link_(std::make_shared<tk::a11y::msaa::MsaaLink>()) {
  link_->context = this;
  tk::Application->CreateForm(parts_->form);
  parts_->form->Combo->SetItemIndex(0);
  parts_->form->Show();
  tk::Application->ProcessMessages();
}

MsaaRig::~MsaaRig() {
  // Objects share the link and can outlive the rig; a null context tells them it is gone.
  link_->context = nullptr;
}

Accessible MsaaRig::Form() const {
  return Accessible::Of(*parts_->form);
}

Accessible MsaaRig::More() const {
  return Accessible::Of(*parts_->form->More);
}

Accessible MsaaRig::Combo() const {
  return Accessible::Of(*parts_->form->Combo);
}

const std::vector<std::string>& MsaaRig::Log() const {
  // After DestroyForm there is no log to return, so an empty one stands in.
  return parts_->form ? parts_->form->log : parts_->noLog;
}

void MsaaRig::DisableForm() {
  parts_->form->SetEnabled(false);
  tk::Application->ProcessMessages();
}

void MsaaRig::DestroyForm() {
  delete parts_->form;
  parts_->form = nullptr;
}

void MsaaRig::RunDeferred() {
  // Taken out first, so work deferred while this runs waits for the next call and does not disturb
  // the loop.
  std::vector<std::function<void()>> work = std::move(deferred_);
  deferred_.clear();
  for (auto& w : work)
    w();
  tk::Application->ProcessMessages();
}

}  // namespace msaa_test
