/*
 * Runs the program in-process on the headless backend and returns one window's pixels, at their
 * own size or doubled, as the expectation for a screen.
 */
#include "ProgramCapture.h"

#include "support/HeadlessProgram.h"

namespace e2e {

tk::Framebuffer HeadlessCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps,
                                const tk::Palette& colors) {
  app::test::HeadlessProgram program;
  program.Screen().SetSystemColors(colors);
  Form1->Show();
  tk::Application->ProcessMessages();
  tk::TForm* form = steps(program.Screen());
  // The picture is returned by value, so it outlives the program, which goes at this return.
  return program.Screen().Get(form->Handle()).pixels;
}

tk::Framebuffer EnlargedCapture(const std::function<tk::TForm*(tk::HeadlessBackend&)>& steps) {
  const tk::Framebuffer base = HeadlessCapture(steps);
  tk::Framebuffer enlarged(base.Width() * 2, base.Height() * 2);
  // Columns 6 and 7 both read source column 3.
  for (int y = 0; y < enlarged.Height(); ++y)
    for (int x = 0; x < enlarged.Width(); ++x)
      enlarged.SetPixel(x, y, base.Pixel(x / 2, y / 2));
  return enlarged;
}

}  // namespace e2e
