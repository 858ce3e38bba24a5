#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ProgramRig.h"
#include "toolkit/graphics/PngWriter.h"

namespace app::test {
namespace {

// The README's screenshots are these captures: a change to what the windows show fails here until the
// pictures are renewed (delete them and run the test once to write them again).
void ExpectCaptureMatches(const Framebuffer& capture, const char* name) {
  const std::filesystem::path golden = std::filesystem::path(MORVELLO_SOURCE_DIR) / "docs" / name;
  const std::vector<std::uint8_t> png = EncodePng(capture);
  if (!std::filesystem::exists(golden)) {
    WritePng(golden, capture);
    FAIL() << "wrote a new " << golden << "; look at it, then run again";
  }
  std::ifstream in(golden, std::ios::binary);
  const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), {}};
  if (png != expected) {
    const auto fresh = std::filesystem::path(::testing::TempDir()) / name;
    WritePng(fresh, capture);
    FAIL() << name << " differs from " << golden << "; the new capture is " << fresh;
  }
}

using Screenshots = ProgramRig;

TEST_F(Screenshots, MainWindowAtItsFirstShowing) {
  ExpectCaptureMatches(Screen().Get(Form1->Handle()).pixels, "main-window.png");
}

TEST_F(Screenshots, AboutBoxOverTheMainWindow) {
  Key('A', ssAlt);
  ExpectCaptureMatches(Screen().Get(AboutBox->Handle()).pixels, "about-box.png");
}

}  // namespace
}  // namespace app::test
