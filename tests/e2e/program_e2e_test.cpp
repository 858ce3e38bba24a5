// The X11 program's launchers for the program's scenarios: on openbox, and on a screen of twice the
// density by the desktop's setting (Xft.dpi 192 in the X resources) and by MORVELLO_SCALE=2, with
// shared memory and with plain image requests; and where the X11 program puts its window there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Launcher.h"
#include "ProgramTest.h"
#include "XTools.h"

namespace e2e {
namespace {

void MergeXftDpi192(XSession& x) {
  // A file for each test process: tests run in parallel.
  const auto file =
      std::filesystem::path(::testing::TempDir()) / ("morvello-dpi-" + std::to_string(getpid()) + ".xrdb");
  std::ofstream(file) << "Xft.dpi: 192\n";
  const ToolResult merged = x.Tool({"xrdb", "-merge", file.string()});
  ASSERT_EQ(merged.exitCode, 0) << merged.output;
}

INSTANTIATE_TEST_SUITE_P(X11, ProgramScenario,
                         ::testing::Values(NativeProgram("Openbox", {MORVELLO_PROGRAM})), LauncherName);

const auto kScaled =
    ::testing::Values(NativeProgram("XftDpi192", {MORVELLO_PROGRAM}, {}, MergeXftDpi192),
                      NativeProgram("MorvelloScale2", {"env", "MORVELLO_SCALE=2", MORVELLO_PROGRAM}),
                      NativeProgram("MorvelloScale2WithoutShm",
                                    {"env", "MORVELLO_SCALE=2", "MORVELLO_NO_SHM=1", MORVELLO_PROGRAM}));

INSTANTIATE_TEST_SUITE_P(X11, ScaledProgramScenario, kScaled, LauncherName);

// The X11 program centres on the frame the window manager reports. (Under Wine the program knows only
// the frame Windows would draw, not openbox's.)
using ScaledProgramOnX = ScaledProgramScenario;

TEST_P(ScaledProgramOnX, TheWindowIsCentredOnItsFrameInScreenPixels) {
  const std::string root = X().Tool({"xwininfo", "-root"}).output;
  const long screenWidth = Field(root, "Width:"), screenHeight = Field(root, "Height:");
  // The outer rectangle in the middle, halves rounding toward the top left, once the window manager's
  // frame is known and the program has moved the window onto it.
  WindowGeometry g;
  long expectedX = 0, expectedY = 0;
  const bool centred = XSession::WaitFor([&] {
    g = GeometryOf(main_);
    if (g.frame.size() != 4) return false;
    expectedX = (screenWidth - (g.width + g.frame[0] + g.frame[1])) / 2;
    expectedY = (screenHeight - (g.height + g.frame[2] + g.frame[3])) / 2;
    return g.x - g.frame[0] == expectedX && g.y - g.frame[2] == expectedY;
  });
  ASSERT_EQ(g.frame.size(), 4u) << "the window manager's frame extents";
  EXPECT_TRUE(centred) << "the frame expected at " << expectedX << "," << expectedY << ", seen at "
                       << g.x - g.frame[0] << "," << g.y - g.frame[2];
}

INSTANTIATE_TEST_SUITE_P(X11, ScaledProgramOnX, kScaled, LauncherName);

}  // namespace
}  // namespace e2e
