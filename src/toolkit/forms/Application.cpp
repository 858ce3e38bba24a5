#include "toolkit/forms/Application.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "toolkit/core/Exception.h"
#include "toolkit/core/ProgramTitle.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/forms/MessageForm.h"
#include "toolkit/forms/Timer.h"

namespace tk {

TApplication* Application = nullptr;
std::function<void()> InitProc;

TApplication::TApplication(std::unique_ptr<tk::Backend> backend, std::string title)
    : TComponent(nullptr),
      backend_(std::move(backend)),
      title_(std::move(title)),
      programName_(title_),
      messageFormFactory_(CreateMessageForm) {
  Application = this;
  backend_->SetNestedLoopWork([this] { return RunDueWork(); });
}

TApplication::~TApplication() {
  backend_->SetNestedLoopWork(nullptr);
  ExitSteps();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  if (InitProc) InitProc();
}

template <class Work>
void TApplication::Guarded(const TForm* form, const Work& work) {
  try {
    work();
  } catch (const EBackendFailure&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    HandleExceptionOf(form, e);
  }
}

void TApplication::FormCreated(TForm& form) {
  const bool main = !mainForm_;
  if (main) mainForm_ = &form;
  if (form.OnCreate) Guarded(nullptr, [&] { form.OnCreate(&form); });
  // The main form's window is made at once, hidden; another form's when it is first shown or asked for,
  // so that a box kept for later (an About box) costs no window, and its window manager no work, at start.
  if (main) form.Handle();
}

void TApplication::Run() {
  Start();
  while (!terminated_)
    HandleMessage();
  ExitSteps();
}

void TApplication::Start() {
  if (mainForm_)
    mainForm_->Show();
  else
    Terminate();
}

std::optional<TimePoint> TApplication::Step() {
  ProcessMessages();
  if (terminated_) return std::nullopt;
  if (idleHook_) idleHook_();
  return timers_.NextDeadline();
}

void TApplication::ExitSteps() {
  activation_.Clear();
  for (TForm* form : forms_)
    if (form->Visible()) form->Hide();
  DestroyComponents();
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) Idle();
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

bool TApplication::ProcessMessage() {
  if (terminated_) return false;
  if (ReleaseHeld()) return true;
  if (std::optional<BackendEvent> event = PollInput()) {
    Route(*event);
    return true;
  }
  if (PaintForms()) return true;
  timers_.Post(backend_->Now());
  if (TTimer* timer = timers_.TakePending()) {
    DispatchTick(*timer);
    return true;
  }
  return false;
}

namespace {

bool IsKey(const BackendEvent& event) {
  return event.type == BackendEvent::Type::KeyDown || event.type == BackendEvent::Type::KeyUp;
}

// What the user did, which keeps its order behind a key that waits for the gate.
bool IsInput(const BackendEvent& event) {
  using Type = BackendEvent::Type;
  switch (event.type) {
    case Type::MouseDown:
    case Type::MouseUp:
    case Type::MouseMove:
    case Type::MouseWheel:
    case Type::KeyDown:
    case Type::KeyUp:
    case Type::CloseRequest:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TApplication::SetKeyGate(KeyGate* gate) {
  keyGate_ = gate;
  if (verdict_ == Verdict::Asking) verdict_ = Verdict::Deliver;
}

void TApplication::Route(const BackendEvent& event) {
  if (IsInput(event) && !held_.empty()) {
    held_.push_back(event);
    return;
  }
  OfferOrDispatch(event);
}

void TApplication::OfferOrDispatch(const BackendEvent& event) {
  if (IsKey(event) && keyGate_) {
    const unsigned offer = ++offer_;
    // Asking before the offer, so that a gate that decides at once is heard.
    verdict_ = Verdict::Asking;
    held_.push_front(event);
    if (keyGate_->Offer(event, [this, offer](bool kept) {
          if (offer == offer_ && verdict_ == Verdict::Asking)
            verdict_ = kept ? Verdict::Drop : Verdict::Deliver;
        }))
      return;
    held_.pop_front();
    verdict_ = Verdict::None;
  }
  Dispatch(event);
}

bool TApplication::ReleaseHeld() {
  if (held_.empty() || verdict_ == Verdict::Asking) return false;
  const BackendEvent event = held_.front();
  held_.pop_front();
  const Verdict verdict = std::exchange(verdict_, Verdict::None);
  if (verdict == Verdict::Deliver)
    Dispatch(event);
  else if (verdict == Verdict::None)
    OfferOrDispatch(event);
  return true;
}

std::optional<TimePoint> TApplication::RunDueWork() {
  while (!terminated_) {
    if (PaintForms()) continue;
    timers_.Post(backend_->Now());
    TTimer* timer = timers_.TakePending();
    if (!timer) break;
    DispatchTick(*timer);
  }
  return timers_.NextDeadline();
}

std::optional<BackendEvent> TApplication::PollInput() {
  // Events that Idle received while waiting are older, so they go out before the backend is asked
  // again.
  if (!pending_.empty()) {
    BackendEvent event = pending_.front();
    pending_.pop_front();
    return event;
  }
  return backend_->WaitEvent(backend_->Now());
}

void TApplication::Idle() {
  if (terminated_) return;
  if (idleHook_) idleHook_();
  // Waits no longer than the next timer deadline. The event is only queued here; the next
  // ProcessMessage dispatches it.
  if (std::optional<BackendEvent> event = backend_->WaitEvent(timers_.NextDeadline()))
    pending_.push_back(*event);
}

bool TApplication::PaintForms() {
  bool painted = false;
  for (std::size_t i = 0; i < forms_.size(); ++i) {
    TForm* form = forms_[i];
    if (!form->NeedsPaint()) continue;
    painted = true;
    Guarded(form, [form] { form->PaintDirty(); });
  }
  return painted;
}

void TApplication::Dispatch(const BackendEvent& event) {
  using Type = BackendEvent::Type;
  if (event.type == Type::Quit) {
    Terminate();
    return;
  }
  if (event.type == Type::SourceReady) {
    Guarded(nullptr, [&] { event.source->Dispatch(); });
    return;
  }
  TForm* form = FindForm(event.window);
  if (!form) return;
  Guarded(form, [&] { DispatchToForm(form, event); });
}

void TApplication::DispatchToForm(TForm* form, const BackendEvent& event) {
  using Type = BackendEvent::Type;
  switch (event.type) {
    case Type::MouseDown:
      form->DispatchMouseDown(event.button, event.shift, event.x, event.y);
      break;
    case Type::MouseUp:
      form->DispatchMouseUp(event.button, event.shift, event.x, event.y);
      break;
    case Type::MouseMove:
      form->DispatchMouseMove(event.shift, event.x, event.y);
      break;
    case Type::MouseWheel:
      form->DispatchMouseWheel(event.wheel, event.shift, event.x, event.y);
      break;
    case Type::KeyDown:
      if (event.key) form->DispatchKeyDown(event.key, event.shift);
      break;
    case Type::KeyUp:
      if (event.key) form->DispatchKeyUp(event.key, event.shift);
      break;
    case Type::CloseRequest:
      // The taskbar's Close reaches the main form even while a box has disabled it.
      if (form->Enabled() || form == mainForm_) form->CloseRequested();
      break;
    case Type::Expose:
      form->InvalidateClientRect(event.area);
      break;
    case Type::Activated:
      form->WindowActivated();
      break;
    case Type::Deactivated:
      form->WindowDeactivated();
      break;
    case Type::Moved:
      form->WindowMoved();
      break;
    case Type::FrameChanged:
      form->FrameChanged();
      break;
    case Type::Quit:
    case Type::SourceReady:
      break;
  }
}

void TApplication::DispatchTick(TTimer& timer) {
  Guarded(nullptr, [&] { timer.Tick(); });
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  std::unique_ptr<TForm> box = messageFormFactory_(text, caption, flags);
  return RunModal(*box);
}

TModalResult TApplication::RunModal(TForm& box) {
  TForm* previous = activation_.Current();
  std::vector<TForm*> disabled;
  for (TForm* form : forms_)
    if (form != &box && form->Visible() && form->Enabled()) disabled.push_back(form);

  // Restores the windows however the loop ends, a failing backend included.
  struct Restore {
    TApplication& app;
    TForm& box;
    TForm* previous;
    std::vector<TForm*>& disabled;
    ~Restore() {
      box.Hide();
      for (TForm* form : disabled)
        if (std::find(app.forms_.begin(), app.forms_.end(), form) != app.forms_.end()) form->SetEnabled(true);
      app.activation_.Restore(previous);
    }
  } restore{*this, box, previous, disabled};

  for (TForm* form : disabled)
    form->SetEnabled(false);
  if (!box.HandleAllocated()) {
    // A box over no visible window, as a start-up error is, stands on its own on the taskbar.
    TForm* owner = previous ? previous : mainForm_;
    box.SetModalBoxOwner(owner && owner->Visible() ? owner->Handle() : 0);
  }
  box.SetModalResult(mrNone);
  box.Show();
  while (box.ModalResult() == mrNone && !terminated_)
    HandleMessage();
  return box.ModalResult();
}

std::string ErrorBoxText(const std::string& message) {
  // Compared unsigned, so that the last byte of a non-ASCII UTF-8 character counts as above '.'.
  // "File missing" gains a full stop; "Done." and "Stop!" stay as they are.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void TApplication::HandleException(const std::exception& error) {
  // One error box at a time: an error raised while one is open (a timer that fails on every tick) would
  // otherwise open a box in the box's own loop, and another in that one, until the stack ran out.
  if (!errorBoxes_.empty()) {
    PrintError(error.what());
    return;
  }
  std::unique_ptr<TForm> box = messageFormFactory_(ErrorBoxText(error.what()), title_, MB_OK | MB_ICONERROR);
  errorBoxes_.push_back(box.get());
  struct Forget {
    std::vector<TForm*>& boxes;
    ~Forget() { boxes.pop_back(); }
  } forget{errorBoxes_};
  RunModal(*box);
}

void TApplication::HandleExceptionOf(const TForm* form, const std::exception& error) {
  // An error box that fails would fail again in the box that reports it, and so on without end.
  if (std::find(errorBoxes_.begin(), errorBoxes_.end(), form) != errorBoxes_.end()) {
    PrintError(error.what());
    return;
  }
  HandleException(error);
}

void TApplication::PrintError(const std::string& message) const {
  if (programName_.empty())
    std::fprintf(stderr, "%s\n", message.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", programName_.c_str(), message.c_str());
}

void TApplication::AddForm(TForm* form) {
  forms_.push_back(form);
}

void TApplication::RemoveForm(TForm* form) {
  std::erase(forms_, form);
  if (mainForm_ == form) mainForm_ = nullptr;
  activation_.Forget(*form);
}

TForm* TApplication::FindForm(WindowHandle handle) const {
  if (!handle) return nullptr;
  for (TForm* form : forms_)
    if (form->HandleAllocated() && form->Handle() == handle) return form;
  return nullptr;
}

int ReportFatalError(TApplication& application, const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) {
    // The box would need memory too; the message alone says what happened.
    application.PrintError("out of memory");
    return 1;
  }
  application.PrintError(error.what());
  if (dynamic_cast<const EBackendFailure*>(&error)) {
    application.WindowSystem().ReportFailure(application.Title(), error.what());
  } else {
    try {
      application.HandleException(error);
    } catch (const std::exception&) {
      // Our own box could not be shown; the system's may.
      application.WindowSystem().ReportFailure(application.Title(), ErrorBoxText(error.what()));
    }
  }
  return 1;
}

int RunApplication(std::unique_ptr<Backend> backend, std::function<void()> program,
                   std::string_view programPath) {
  int exitCode = 0;
  TApplication application(std::move(backend), ProgramTitle(programPath));
  try {
    program();
  } catch (const std::exception& e) {
    exitCode = ReportFatalError(application, e);
  }
  return exitCode;
}

}  // namespace tk
