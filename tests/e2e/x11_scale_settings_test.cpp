/*
 * Checks how the X11 backend arrives at a whole-number scale: the first test covers reading a DPI
 * out of resource text, the second the choice between that text and three other settings. Each
 * test walks a table of literal strings, so the expected order of precedence can be read row by
 * row. The expectations are non-fatal, so a failing row does not hide the ones after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "toolkit/backends/x11/ScaleSettings.h"

namespace {

using namespace tk::x11;

// A more specific name wins wherever it stands: "Xft*dpi" at 288 beats the "*dpi" at 96 that
// follows it. Position matters between equal names, where the last usable value counts.
TEST(X11ScaleSettings, XftDpiIsReadFromTheResourceManagerText) {
  const struct {
    const char* resources;
    std::optional<double> dpi;
  } cases[] = {
      {"Xft.dpi:\t192\n", 192},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 120.5", 120.5},  // no final newline
      {"  Xft.dpi  :  192  \n", 192},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the last of equals
      {"*dpi:\t192\nXft.dpi:\t96\n", 96},      // the exact name wins over a looser one before it
      {"Xft.dpi:\t96\n*dpi:\t192\n", 96},      // and after it
      {"*dpi:\t192\n", 192},
      {"Xft*dpi:\t288\n*dpi:\t96\n", 288},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-192\n", std::nullopt},
      {"Xft.dpi:\t192\nXft.dpi:\tbroken\n", 192},  // a broken entry does not undo a good one
      {"Xft.dpix:\t192\nmy.Xft.dpi:\t192\n", std::nullopt},
      {"Xft.dpi\t192\n", std::nullopt},  // no colon
      {"", std::nullopt},
  };
  // The doubles are compared exactly, which works because 120.5 has an exact binary form.
  for (const auto& c : cases)
    EXPECT_EQ(XftDpi(c.resources), c.dpi) << "resources: '" << c.resources << "'";
}

// A DPI of 96 is scale 1, so 288 gives 3, while 144 is 1.5 and gives 1.
TEST(X11ScaleSettings, TheOverrideComesFirstThenXftDpiThenTheToolkitsScales) {
  const std::optional<std::string> unset;
  const struct {
    // An optional keeps an unset value apart from an empty one.
    std::optional<std::string> override, resources, gdk, qt;
    int scale;
    const char* why;
  } cases[] = {
      {unset, unset, unset, unset, 1, "nothing set"},
      {unset, "Xft.dpi:\t192\n", unset, unset, 2, "Xft.dpi"},
      {unset, "Xft.dpi:\t144\n", unset, unset, 1, "150 % rounds down"},
      {unset, "Xft.dpi:\t288\n", "2", "4", 3, "Xft.dpi before the environment"},
      {"1", "Xft.dpi:\t192\n", "2", unset, 1, "the override before everything"},
      {"3", unset, unset, unset, 3, "the override alone"},
      {"7", unset, unset, unset, 4, "the override kept within range"},
      {"big", "Xft.dpi:\t192\n", unset, unset, 2, "an unusable override is passed over"},
      {unset, "Xft.antialias:\t1\n", "2", unset, 2, "no Xft.dpi: GDK_SCALE"},
      {unset, unset, "3", "2", 3, "GDK_SCALE before QT_SCALE_FACTOR"},
      {unset, unset, unset, "1.5", 1, "QT_SCALE_FACTOR rounds half down"},
      {unset, unset, unset, "2.25", 2, "QT_SCALE_FACTOR to the nearest"},
      {unset, unset, "", "2", 2, "an empty GDK_SCALE is passed over"},
      {unset, "Xft.dpi:\tjunk\n", "0", "2", 2, "unusable Xft.dpi and GDK_SCALE are passed over"},
  };
  for (const auto& c : cases) {
    // Built anew for each row, so no setting carries over from the row before.
    ScaleSettings settings;
    settings.override = c.override;
    settings.resources = c.resources;
    settings.gdkScale = c.gdk;
    settings.qtScaleFactor = c.qt;
    EXPECT_EQ(ChooseScale(settings), c.scale) << c.why;
  }
}

}  // namespace
