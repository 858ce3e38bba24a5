// The end-to-end test form on the program's backend, run as a program of its own; its handlers write what
// they see on the standard output.
#include <iostream>

#include "E2eForm.h"
#include "toolkit/backends/NativeBackend.h"
#include "toolkit/core/Exception.h"
#include "toolkit/forms/Application.h"

int main() {
  std::unique_ptr<tk::Backend> backend;
  try {
    backend = tk::CreateNativeBackend();
  } catch (const tk::Exception& e) {
    std::cerr << e.Message() << '\n';
    return 2;
  }
  return tk::RunApplication(std::move(backend), [] {
    e2e::TE2eForm* form = nullptr;
    tk::Application->Initialize();
    tk::Application->SetTitle("E2E");
    tk::Application->CreateForm(form);
    std::cout << "ready" << std::endl;
    tk::Application->Run();
  });
}
