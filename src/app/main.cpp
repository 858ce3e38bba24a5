/*
 * Starts the program: opens the native display, then builds both forms and runs the event loop on
 * it, or reports why no display could be had and exits with 1.
 */
#include <cstdio>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "toolkit/accessibility/PlatformAccessibility.h"
#include "toolkit/backends/NativeBackend.h"
#include "toolkit/forms/Application.h"

using tk::Application;

int main(int argc, char** argv) {
  std::unique_ptr<tk::Backend> display;
  try {
    display = tk::CreateNativeBackend();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvello: %s\n", e.what());
    return 1;
  }
  return tk::RunApplication(
      std::move(display),
      [] {
        Application->Initialize();
        Application->SetTitle("Morvello");
        // Held in a named variable so that it lasts until Run has returned.
        const auto screenReaders = tk::a11y::StartAccessibility(*Application);
        // Both forms are made before Run, as their handlers reach each other through the globals.
        Application->CreateForm(Form1);
        Application->CreateForm(AboutBox);
        Application->Run();
      },
      argc > 0 ? argv[0] : "");
}
