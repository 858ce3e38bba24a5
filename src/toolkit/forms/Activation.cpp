#include "toolkit/forms/Activation.h"

#include <algorithm>

#include "toolkit/backends/Backend.h"
#include "toolkit/forms/Form.h"

namespace tk {

void Activation::Activate(TForm& form) {
  Become(form, true);
}

void Activation::Hidden(TForm& form) {
  if (active_ != &form) return;
  active_ = nullptr;
  for (TForm* other : forms_)
    if (other != &form && other->Visible() && other->Enabled()) {
      Become(*other, true);
      return;
    }
}

void Activation::WindowActivated(TForm& form) {
  if (form.Enabled()) {
    Become(form, false);
    return;
  }
  // A disabled window does not become active: the window that has the activation takes it back, as a
  // box shown over this one would (the click took it from that window a moment ago).
  if (active_ && active_ != &form && active_->Visible()) Become(*active_, true);
}

void Activation::WindowDeactivated(TForm& form) {
  if (active_ != &form || away_) return;
  away_ = true;
  form.ActivationChanged(false);
}

void Activation::Restore(TForm* previous) {
  if (previous && Exists(previous) && previous->Visible()) Become(*previous, true);
}

void Activation::Become(TForm& form, bool askWindowSystem) {
  if (!form.Visible()) return;
  TForm* previous = Active();
  active_ = &form;
  away_ = false;
  if (askWindowSystem) backend_.ActivateWindow(form.Handle());
  if (previous == &form) return;
  if (previous) previous->ActivationChanged(false);
  form.ActivationChanged(true);
}

bool Activation::Exists(const TForm* form) const {
  return std::find(forms_.begin(), forms_.end(), form) != forms_.end();
}

}  // namespace tk
