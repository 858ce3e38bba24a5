#include "ProgramCapture.h"

#include "support/HeadlessProgram.h"

namespace e2e {

tk::Framebuffer HeadlessCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps) {
  app::test::HeadlessProgram program;
  Form1->Show();
  tk::Application->ProcessMessages();
  tk::TForm* form = steps(program.Screen());
  return program.Screen().Get(form->Handle()).pixels;
}

}  // namespace e2e
