// The program in a browser page: the page (page.js) drives it through these functions.
#include <emscripten.h>

#include <memory>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "toolkit/accessibility/PlatformAccessibility.h"
#include "toolkit/backends/web/PageProgram.h"

using tk::Application;

namespace {

std::unique_ptr<tk::web::PageProgram> program;

}  // namespace

extern "C" {

// Both return the next deadline in milliseconds on the page's clock, -1 to wait for input, or -2
// once the program has ended.
EMSCRIPTEN_KEEPALIVE double morvello_start() {
  program = std::make_unique<tk::web::PageProgram>(
      []() -> std::shared_ptr<void> {
        Application->Initialize();
        Application->SetTitle("Morvello");
        std::shared_ptr<void> screenReaders = tk::a11y::StartAccessibility(*Application);
        Application->CreateForm(Form1);
        Application->CreateForm(AboutBox);
        return screenReaders;
      },
      "morvello");
  return program->Start();
}

EMSCRIPTEN_KEEPALIVE double morvello_step() {
  return program ? program->Step() : tk::web::PageProgram::kEnded;
}

EMSCRIPTEN_KEEPALIVE int morvello_exit_code() {
  return program ? program->ExitCode() : 0;
}

}  // extern "C"
