#pragma once

#include <memory>
#include <vector>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "toolkit/forms/Application.h"

namespace app::test {

// The program as its shell builds it (title, the main window, then the About box) over a headless screen.
// `Application`, `Form1` and `AboutBox` point at it while it lives.
class HeadlessProgram {
 public:
  explicit HeadlessProgram(tk::TSize screen = {1024, 768}, int scale = 1)
      : app_(std::make_unique<tk::test::HeadlessApp>(screen, scale)) {
    tk::Application->Initialize();
    tk::Application->SetTitle("Morvello");
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(AboutBox);
  }
  ~HeadlessProgram() {
    app_.reset();
    Form1 = nullptr;
    AboutBox = nullptr;
  }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  tk::HeadlessBackend& Screen() { return app_->Backend(); }

  // The message boxes on screen: the question or the error box.
  std::vector<const tk::HeadlessBackend::Window*> OpenBoxes() const {
    std::vector<const tk::HeadlessBackend::Window*> boxes;
    for (tk::WindowHandle handle : app_->Backend().Windows()) {
      const auto& window = app_->Backend().Get(handle);
      if (window.desc.kind == tk::WindowKind::ModalBox && window.visible) boxes.push_back(&window);
    }
    return boxes;
  }

  // The form of the message box on screen, or nullptr.
  static tk::TForm* OpenBoxForm() {
    for (tk::TForm* form : tk::Application->Forms())
      if (form != Form1 && form != AboutBox && form->Visible()) return form;
    return nullptr;
  }

 private:
  std::unique_ptr<tk::test::HeadlessApp> app_;
};

}  // namespace app::test
