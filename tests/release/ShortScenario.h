#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ProgramCapture.h"
#include "ScreenCompare.h"
#include "XSession.h"
#include "app/Unit1.h"
#include "support/Headless.h"

namespace e2e {

// The main window as the headless backend shows it after Alt+X has run the image to its largest
// size, and that size.
inline tk::Framebuffer LargestCapture(int& imageWidth) {
  return HeadlessCapture([&](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, std::chrono::seconds(1));
    imageWidth = Form1->Bitmap->Width();
    return Form1;
  });
}

// What a user does first with a program just installed: the main window, Alt+X to the largest size,
// equal pixel for pixel to the headless capture, and Alt+C ending it with exit code 0. For a session
// with X() and Program() (DriverSession, WineSession).
template <typename Session>
void RunToTheMaximumAndClose(Session& session, std::chrono::milliseconds firstWindow) {
  int largestWidth = 0;
  const tk::Framebuffer largest = LargestCapture(largestWidth);
  ASSERT_EQ(largestWidth, 149) << "the image's largest size";
  const auto main = session.X().FindWindow("Morvello", firstWindow);
  ASSERT_TRUE(main) << "the main window never showed\n" << session.Transcript();
  ASSERT_TRUE(session.X().Activate(*main));
  ASSERT_EQ(session.X().Tool({"xdotool", "key", "--delay", "30", "alt+x"}).exitCode, 0);
  EXPECT_EQ(ScreenDifference(session.X(), *main, largest), "") << "the run to the maximum";
  ASSERT_EQ(session.X().Tool({"xdotool", "key", "--delay", "30", "alt+c"}).exitCode, 0);
  EXPECT_EQ(session.Program().Wait(std::chrono::seconds(20)), 0) << session.Transcript();
}

}  // namespace e2e
