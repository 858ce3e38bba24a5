/*
 * Runs a toolkit program in steps that the page drives. Start builds the forms and goes straight
 * into the first step; a step yields a deadline or a negative code. Termination or an exception
 * leads to End, after which application_ is null and Step only answers kEnded.
 */
#include "toolkit/backends/web/PageProgram.h"

#include "toolkit/backends/web/WebBackend.h"
#include "toolkit/core/ProgramTitle.h"

namespace tk::web {

PageProgram::PageProgram(Build build, std::string_view programPath) : build_(std::move(build)) {
  auto backend = std::make_unique<WebBackend>();
  backend_ = backend.get();
  application_ = std::make_unique<TApplication>(std::move(backend), ProgramTitle(programPath));
}

PageProgram::~PageProgram() {
  if (application_) End();
}

double PageProgram::Start() {
  try {
    kept_ = build_();
    application_->Start();
  } catch (const std::exception& e) {
    Fail(e);
    return kEnded;
  }
  return Step();
}

double PageProgram::Step() {
  if (!application_) return kEnded;
  std::optional<TimePoint> deadline;
  try {
    deadline = application_->Step();
  } catch (const std::exception& e) {
    Fail(e);
    return kEnded;
  }
  if (application_->Terminated()) {
    End();
    return kEnded;
  }
  return Next(deadline);
}

double PageProgram::Next(std::optional<TimePoint> deadline) {
  if (!deadline) return kWaitForInput;
  return std::chrono::duration<double, std::milli>(*deadline).count();
}

void PageProgram::Fail(const std::exception& error) {
  exitCode_ = ReportFatalError(*application_, error);
  End();
}

void PageProgram::End() {
  application_->Finish();
  backend_->Flush();
  // What the build function returned is released while the application still exists. The
  // application owned the backend, so backend_ would dangle if it were not cleared.
  kept_.reset();
  application_.reset();
  backend_ = nullptr;
}

}  // namespace tk::web
