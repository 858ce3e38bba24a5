#pragma once

#include "Launcher.h"
#include "ProgramTest.h"

namespace e2e {

// What a user does first with a program just installed, however it is started: the main window,
// Alt+X running the image to its largest size (149 pixels) with the screen equal pixel for pixel to the
// headless capture, and Alt+C ending it with exit code 0.
class FirstRunTest : public ProgramTest {
 protected:
  void RunToTheMaximumAndClose(const Launcher& launcher);
};

}  // namespace e2e
