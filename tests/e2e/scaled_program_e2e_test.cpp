// The whole program on a screen of twice the density, under a real X server: with the desktop's
// setting (Xft.dpi 192 in the X resources) and with MORVELLO_SCALE=2. The windows must show the
// headless captures enlarged block for block, sit centred in screen pixels, and answer mouse and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DriverSession.h"
#include "ProgramCapture.h"
#include "ScreenCompare.h"
#include "XTools.h"
#include "app/Unit1.h"
#include "app/Unit2.h"
#include "support/Headless.h"
#include "support/HeadlessProgram.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The desktop's setting; the override; the override with plain image requests instead of shared memory.
enum class Setting { XftDpi, Environment, EnvironmentWithoutShm };

class ScaledProgramOnX : public ::testing::TestWithParam<Setting> {
 protected:
  void SetUp() override {
    std::string why;
    std::vector<std::string> argv{MORVELLO_PROGRAM};
    std::function<void(XSession&)> prepare;
    if (GetParam() == Setting::Environment) {
      argv.insert(argv.begin(), {"env", "MORVELLO_SCALE=2"});
    } else if (GetParam() == Setting::EnvironmentWithoutShm) {
      argv.insert(argv.begin(), {"env", "MORVELLO_SCALE=2", "MORVELLO_NO_SHM=1"});
    } else {
      prepare = [](XSession& x) {
        const auto file = std::filesystem::path(::testing::TempDir()) / "morvello-dpi.xrdb";
        std::ofstream(file) << "Xft.dpi: 192\n";
        const ToolResult merged = x.Tool({"xrdb", "-merge", file.string()});
        ASSERT_EQ(merged.exitCode, 0) << merged.output;
      };
    }
    session_ = DriverSession::Start(argv, why, prepare);
    if (!session_) GTEST_SKIP() << "No X server could be started for the end-to-end tests: " << why;
    const auto id = X().FindWindow("Morvello");
    ASSERT_TRUE(id) << "the main window never showed\n" << session_->Transcript();
    main_ = *id;
    ASSERT_TRUE(X().Activate(main_));
  }

  XSession& X() { return session_->X(); }
  void Keys(const std::string& keys) {
    ASSERT_EQ(X().Tool({"xdotool", "key", "--delay", "30", keys}).exitCode, 0) << keys;
  }
  // A click of the left button at a point of the window's client area, in screen pixels.
  void ClickAt(const std::string& window, tk::TPoint p) {
    const ToolResult moved = X().Tool(
        {"xdotool", "mousemove", "--window", window, std::to_string(p.x), std::to_string(p.y), "click", "1"});
    ASSERT_EQ(moved.exitCode, 0) << moved.output;
  }
  // The client area's size and its place on the screen, and the frame around it, in screen pixels.
  struct Geometry {
    long x = -1, y = -1, width = -1, height = -1;
    std::vector<long> frame;  // left, right, top, bottom
  };
  Geometry GeometryOf(const std::string& window) {
    Geometry g;
    const std::string info = X().Tool({"xwininfo", "-id", window}).output;
    g.x = Field(info, "Absolute upper-left X:");
    g.y = Field(info, "Absolute upper-left Y:");
    g.width = Field(info, "Width:");
    g.height = Field(info, "Height:");
    g.frame = Numbers(X().Tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).output);
    return g;
  }

  std::unique_ptr<DriverSession> session_;
  std::string main_;
};

TEST_P(ScaledProgramOnX, TheWindowIsTwiceAsLargeCentredAndShowsTheCaptureEnlarged) {
  const Geometry g = GeometryOf(main_);
  EXPECT_EQ(g.width, 338);
  EXPECT_EQ(g.height, 690);
  ASSERT_EQ(g.frame.size(), 4u) << "the window manager's frame extents";
  const std::string root = X().Tool({"xwininfo", "-root"}).output;
  const long screenWidth = Field(root, "Width:"), screenHeight = Field(root, "Height:");
  // The outer rectangle in the middle, halves rounding toward the top left.
  EXPECT_EQ(g.x - g.frame[0], (screenWidth - (338 + g.frame[0] + g.frame[1])) / 2);
  EXPECT_EQ(g.y - g.frame[2], (screenHeight - (690 + g.frame[2] + g.frame[3])) / 2);
  const tk::Framebuffer home = EnlargedCapture([](tk::HeadlessBackend&) { return Form1; });
  EXPECT_EQ(ScreenDifference(X(), main_, home), "");
}

TEST_P(ScaledProgramOnX, TheRunsAndTheAboutBoxByKeysAndByMouse) {
  const tk::Framebuffer smallest = EnlargedCapture([](tk::HeadlessBackend& screen) {
    // The same steps as on the screen, the second by mouse: the button takes the focus.
    screen.PressKey(Form1->Handle(), 'X', tk::ssAlt);
    tk::test::RunFor(screen, 1s);
    tk::test::ClickControl(screen, *Form1->Button4);
    tk::test::RunFor(screen, 2s);
    return Form1;
  });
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
  tk::TPoint minButton, aboutButton, okButton;
  {
    app::test::HeadlessProgram program;
    minButton = tk::test::CentreOf(*Form1->Button4);
    aboutButton = tk::test::CentreOf(*Form1->BitBtn2);
    okButton = tk::test::CentreOf(*AboutBox->OKButton);
  }

  Keys("alt+x");
  EXPECT_EQ(ScreenDifference(X(), main_, largest), "") << "the run to the maximum by Alt+X";
  ClickAt(main_, {minButton.x * 2, minButton.y * 2});
  EXPECT_EQ(ScreenDifference(X(), main_, smallest), "")
      << "the run to the minimum by a click on its button's place";

  ClickAt(main_, {aboutButton.x * 2, aboutButton.y * 2});
  const auto box = X().FindWindow("About Morvello");
  ASSERT_TRUE(box) << "a click on the About button's place showed no About box\n" << session_->Transcript();
  EXPECT_EQ(ScreenDifference(X(), *box, about), "");
  const Geometry g = GeometryOf(*box);
  EXPECT_EQ(g.width, about.Width());
  EXPECT_EQ(g.height, about.Height());

  ClickAt(*box, {okButton.x * 2, okButton.y * 2});
  const bool hidden = XSession::WaitFor([&] {
    return X().Tool({"xwininfo", "-id", *box}).output.find("IsUnMapped") != std::string::npos;
  });
  EXPECT_TRUE(hidden) << "a click on the OK button's place closes the About box";

  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+a");
  EXPECT_EQ(ScreenDifference(X(), *box, about), "") << "Alt+A shows the About box again";
  ASSERT_TRUE(X().Activate(*box));
  Keys("Return");
  EXPECT_TRUE(XSession::WaitFor([&] {
    return X().Tool({"xwininfo", "-id", *box}).output.find("IsUnMapped") != std::string::npos;
  })) << "Enter closes the About box";
  ASSERT_TRUE(X().Activate(main_));
  Keys("alt+c");
  EXPECT_EQ(session_->Program().Wait(10s), 0) << session_->Transcript();
}

INSTANTIATE_TEST_SUITE_P(AtTwice, ScaledProgramOnX,
                         ::testing::Values(Setting::XftDpi, Setting::Environment,
                                           Setting::EnvironmentWithoutShm),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                           switch (info.param) {
                             case Setting::XftDpi:
                               return "XftDpi192";
                             case Setting::Environment:
                               return "MorvelloScale2";
                             default:
                               return "MorvelloScale2WithoutShm";
                           }
                         });

}  // namespace
}  // namespace e2e
