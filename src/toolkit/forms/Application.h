#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/backends/Backend.h"
#include "toolkit/core/Component.h"
#include "toolkit/forms/Activation.h"
#include "toolkit/forms/Form.h"
#include "toolkit/forms/KeyGate.h"
#include "toolkit/forms/TimerService.h"
#include "toolkit/streaming/FormBinding.h"

// TApplication::MessageBox is the program's name for the modal box, and windows.h makes MessageBox a
// macro: windows.h stays inside the Win32 backend, whose files include no forms header.
#ifdef MessageBox
#error "windows.h was included before toolkit/forms/Application.h"
#endif

namespace tk {

// Makes the box that MessageBox shows; the box sets its ModalResult when it is answered.
using MessageFormFactory =
    std::function<std::unique_ptr<TForm>(const std::string& text, const std::string& caption, int flags)>;

// The one application object: its forms, its message loop, its timers and its modal boxes.
class TApplication : public TComponent {
 public:
  // `title` is the default Title, usually ProgramTitle of the program's path.
  explicit TApplication(std::unique_ptr<Backend> backend, std::string title = {});
  ~TApplication() override;

  tk::Backend& WindowSystem() { return *backend_; }
  TimerService& Timers() { return timers_; }

  // Runs InitProc when one is registered.
  void Initialize();
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value) { title_ = value; }
  TForm* MainForm() const { return mainForm_; }

  // `ref` is assigned before the form is constructed. Construction reads the form's description
  // (when the class offers `static const FormBinding& Binding()`), makes its window hidden, and runs
  // OnCreate; the first form created becomes MainForm. When reading fails, `ref` is cleared, the form
  // freed and the error passed on; an error from OnCreate goes to HandleException.
  template <class T>
  void CreateForm(T*& ref);

  // Shows the main form and loops until Terminate; then hides every window and destroys the forms,
  // the last created first.
  void Run();
  bool Terminated() const { return terminated_; }
  // For a loop that the host owns (a browser page's) instead of Run: Start shows the main form (or
  // terminates without one); each Step dispatches what is due without waiting and returns the next
  // deadline for the host's timer (nothing: wait for input); once Terminated, Finish does what Run
  // does after its loop. A modal box opened by a handler still loops inside that Step.
  void Start();
  std::optional<TimePoint> Step();
  void Finish() { ExitSteps(); }
  // Ends the loop: nothing is dispatched after the handler that called it returns.
  void Terminate() { terminated_ = true; }

  // One pass of the loop: dispatches one message, or waits for the next one when nothing is due.
  void HandleMessage();
  // Dispatches until nothing is due, without waiting.
  void ProcessMessages();

  // A modal box: returns IDOK, IDYES or IDNO, or 0 when the application terminated meanwhile.
  int MessageBox(const std::string& text, const std::string& caption, int flags);
  // Disables every other visible, enabled form, shows `box` and loops until it has a ModalResult
  // (or the application terminates); then enables exactly those forms, gives the activation back and
  // returns the result.
  TModalResult RunModal(TForm& box);
  // The error box: caption Title, text the message with a full stop when it ends in a character
  // after '.'. The loop goes on. While an error box is open, further errors go to stderr instead.
  void HandleException(const std::exception& error);
  // A line on stderr, after the program's name when the application was given one.
  void PrintError(const std::string& message) const;
  void SetMessageFormFactory(MessageFormFactory factory) { messageFormFactory_ = std::move(factory); }

  // Runs each time the loop has nothing left to do, before it waits: a place to look at what the last
  // messages changed. Never wakes the loop by itself.
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

  // Offers every key to `gate` before acting on it; nullptr for none. A key held when the gate goes
  // is let through.
  void SetKeyGate(KeyGate* gate);

  TForm* ActiveForm() const { return activation_.Active(); }
  Activation& FormActivation() { return activation_; }
  // Every form that exists, in creation order.
  const std::vector<TForm*>& Forms() const { return forms_; }

  // Bookkeeping for TForm.
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  TForm* FindForm(WindowHandle handle) const;

 private:
  template <class T>
  static constexpr bool kHasBinding = requires {
    T::Binding();
  };

  void FormCreated(TForm& form);
  bool ProcessMessage();
  void Idle();
  void Dispatch(const BackendEvent& event);
  void DispatchToForm(TForm* form, const BackendEvent& event);
  // Runs a handler's work: its error goes to HandleExceptionOf(form); a failing window system and
  // exhausted memory end the loop instead, since no box could be shown for them.
  template <class Work>
  void Guarded(const TForm* form, const Work& work);
  void DispatchTick(TTimer& timer);
  // The paints and ticks that are due, without input, for the window system's own loops; returns the
  // next deadline.
  std::optional<TimePoint> RunDueWork();
  bool PaintForms();
  // HandleException, unless `form` is an error box on screen: its own failure goes to stderr. A null
  // form stands for work of no form.
  void HandleExceptionOf(const TForm* form, const std::exception& error);
  std::optional<BackendEvent> PollInput();
  // Dispatches an event that came in, unless input is held behind an offered key.
  void Route(const BackendEvent& event);
  // Offers a key to the gate, or dispatches it when nobody listens.
  void OfferOrDispatch(const BackendEvent& event);
  // The next held event once the gate has decided on the one in front; false while it has not.
  bool ReleaseHeld();
  void ExitSteps();

  std::unique_ptr<tk::Backend> backend_;
  TimerService timers_;
  std::string title_;
  std::string programName_;  // for stderr: the default title, before the program sets its own
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  Activation activation_{*backend_, forms_};
  bool terminated_ = false;
  std::deque<BackendEvent> pending_;
  KeyGate* keyGate_ = nullptr;
  // Input behind a key offered to the gate, in order; the offered key is in front while `verdict_` is
  // not None.
  enum class Verdict : std::uint8_t { None, Asking, Deliver, Drop };
  std::deque<BackendEvent> held_;
  Verdict verdict_ = Verdict::None;
  unsigned offer_ = 0;  // which offer a decision answers
  MessageFormFactory messageFormFactory_;
  std::function<void()> idleHook_;
  std::vector<TForm*> errorBoxes_;  // the error boxes on screen, the latest last
};

extern TApplication* Application;
// Run by Initialize when set.
extern std::function<void()> InitProc;

// The error box's text for an error message.
std::string ErrorBoxText(const std::string& message);

// What RunApplication does with an error that escapes the program: its message on stderr and in the
// error box (the system's box where ours cannot show). Returns the exit code, 1.
int ReportFatalError(TApplication& application, const std::exception& error);

// Makes the application over `backend`, runs `program` (Initialize, SetTitle, CreateForm, ..., Run),
// and takes everything down. An error that escapes `program` ends it with exit code 1, its message on
// stderr and in the error box. The title starts as ProgramTitle(programPath) (main's argv[0]).
// Returns the exit code.
int RunApplication(std::unique_ptr<Backend> backend, std::function<void()> program,
                   std::string_view programPath = {});

template <class T>
void TApplication::CreateForm(T*& ref) {
  static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes forms");
  void* storage = ::operator new(sizeof(T));
  ref = static_cast<T*>(storage);
  T* form = nullptr;
  try {
    form = ::new (storage) T(this);
  } catch (...) {
    ref = nullptr;
    ::operator delete(storage);
    throw;
  }
  if constexpr (kHasBinding<T>) {
    try {
      form->ReadDescription(T::Binding());
    } catch (...) {
      ref = nullptr;
      delete form;
      throw;
    }
  }
  FormCreated(*form);
}

}  // namespace tk
