// The Windows program under Wine on a screen of 192 DPI (the prefix's LogPixels): every window twice
// as large, showing the headless capture enlarged block for block, and answering mouse and keys at the
// enlarged places.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ProgramCapture.h"
#include "ScreenCompare.h"
#include "WineSession.h"
#include "XTools.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

TEST(ScaledProgramOnWine, At192DpiTheWindowsAreTwiceAsLargeAndAnswerAtTheEnlargedPlaces) {
  // The expected pictures come from headless runs that are over before Wine starts, so the two
  // programs never run side by side.
  const tk::Framebuffer largest = EnlargedCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    return Form1;
  });
  const tk::Framebuffer about = EnlargedCapture([](tk::HeadlessBackend& screen) {
    screen.PressKey(Form1->Handle(), 'A', tk::ssAlt);
    tk::Application->ProcessMessages();
    return AboutBox;
  });
  tk::TPoint aboutButton;
  {
    // The block ends this headless program as soon as the button's centre is known. The point is
    // in unscaled coordinates and is doubled only for the click.
    app::test::HeadlessProgram program;
    aboutButton = tk::test::CentreOf(*Form1->BitBtn2);
  }

  // The setting that the desktop's scaling makes; the program is aware of every monitor's DPI.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("morvello-dpi-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path registry = dir / "dpi.reg";
  // The value is hexadecimal: c0 is 192, twice the usual 96 DPI. The temporary stream closes at
  // the end of the statement, so the file is complete when regedit reads it.
  std::ofstream(registry) << "Windows Registry Editor Version 5.00\r\n\r\n"
                          << "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
                          << "\"LogPixels\"=dword:000000c0\r\n";
  std::string why;
  auto session = WineSession::Start(MORVELLO_WINDOWS_PROGRAM, why, registry);
  std::error_code error;
  // Start has finished the import by now, so the file can go; doing it before the skip clears up
  // in both cases.
  std::filesystem::remove_all(dir, error);
  if (!session) GTEST_SKIP() << "The program cannot run under Wine here: " << why;
  XSession& x = session->X();
  const auto main = x.FindWindow("Morvello", 60s);
  ASSERT_TRUE(main) << "the main window never showed\n" << session->Transcript();
  ASSERT_TRUE(x.Activate(*main));
  const std::string info = x.Tool({"xwininfo", "-id", *main}).output;
  // 338 by 690 is exactly twice 169 by 345.
  EXPECT_EQ(Field(info, "Width:"), 338);
  EXPECT_EQ(Field(info, "Height:"), 690);

  ASSERT_EQ(x.Tool({"xdotool", "key", "--delay", "30", "alt+x"}).exitCode, 0);
  EXPECT_EQ(ScreenDifference(x, *main, largest), "") << "the run to the maximum by Alt+X";

  // A centre at (40, 20) is clicked at (80, 40), relative to the window. This fails if the program
  // draws enlarged but still reads the mouse in unscaled units.
  ASSERT_EQ(x.Tool({"xdotool", "mousemove", "--window", *main, std::to_string(aboutButton.x * 2),
                    std::to_string(aboutButton.y * 2), "click", "1"})
                .exitCode,
            0);
  const auto box = x.FindWindow("About Morvello");
  ASSERT_TRUE(box) << "a click on the About button's place showed no About box\n" << session->Transcript();
  EXPECT_EQ(ScreenDifference(x, *box, about), "");
  // The About box has to be closed first, because the main window is disabled while it is open.
  ASSERT_TRUE(x.Activate(*box));
  ASSERT_EQ(x.Tool({"xdotool", "key", "--delay", "30", "Return"}).exitCode, 0);
  ASSERT_TRUE(x.Activate(*main));
  ASSERT_EQ(x.Tool({"xdotool", "key", "--delay", "30", "alt+c"}).exitCode, 0);
  // A program still running after 20 seconds gives no exit code, which fails the comparison just
  // as a code other than 0 does.
  EXPECT_EQ(session->Program().Wait(20s), 0) << session->Transcript();
}

}  // namespace
}  // namespace e2e
