#pragma once

#include <vector>

namespace tk {

class Backend;
class TForm;

// Which form is the active one. This is the only place that decides it; the form, the modal loop and
// the backend only report here:
// - the program activates a form by showing it or calling TForm::Activate; the window system is asked
//   to follow, and a backend whose window cannot take the focus yet (X11 before the window is mapped)
//   carries the request out when it can, deciding nothing itself;
// - hiding the active form hands the activation to the first other form that is visible and enabled,
//   in creation order; destroying it leaves none active;
// - a modal loop gives the activation back, when it ends, to the form that had it before;
// - the window system giving the focus to an enabled form makes it active; to a disabled one (the
//   user clicked a window a box has disabled) asks the window system to give it back to the active one;
// - the window system taking the focus from the active form (to another program) leaves no form
//   active until the user comes back; the form keeps its place as the one to come back to.
// The active form's focused control draws its focus; the others' do not.
class Activation {
 public:
  Activation(Backend& backend, const std::vector<TForm*>& forms) : backend_(backend), forms_(forms) {}

  // The active form; none while another program has the focus.
  TForm* Active() const { return away_ ? nullptr : active_; }
  // The active form, or the one that was active when another program took the focus.
  TForm* Current() const { return active_; }

  // The program asks for `form`; nothing happens while it is hidden.
  void Activate(TForm& form);
  // `form` was hidden.
  void Hidden(TForm& form);
  // `form` is being destroyed.
  void Forget(const TForm& form) {
    if (active_ != &form) return;
    active_ = nullptr;
    away_ = false;
  }
  // The window system gave `form`'s window the input focus.
  void WindowActivated(TForm& form);
  // The window system took the input focus from `form`'s window, to another program's or to another
  // of ours (which then reports its WindowActivated).
  void WindowDeactivated(TForm& form);
  // A modal loop ends: `previous` was active when it began and gets the activation back.
  void Restore(TForm* previous);
  // Nothing is active: the application is taking its windows down.
  void Clear() {
    active_ = nullptr;
    away_ = false;
  }

 private:
  void Become(TForm& form, bool askWindowSystem);
  bool Exists(const TForm* form) const;

  Backend& backend_;
  const std::vector<TForm*>& forms_;
  TForm* active_ = nullptr;
  bool away_ = false;  // another program has the focus
};

}  // namespace tk
