#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "toolkit/backends/ScaleChoice.h"

namespace {

using namespace tk;

TEST(ScaleChoice, RatiosRoundToTheNearestWholeNumberWithHalvesDownWithinOneToFour) {
  const struct {
    double ratio;
    int scale;
  } cases[] = {
      {1.0, 1},
      {1.25, 1},
      {1.5, 1},
      {1.51, 2},
      {1.75, 2},
      {2.0, 2},
      {2.5, 2},
      {2.6, 3},
      {3.0, 3},
      {3.5, 3},
      {3.75, 4},
      {4.0, 4},
      {6.0, 4},
      {0.5, 1},
      {0.2, 1},
      {0.0, 1},
      {-2.0, 1},
      {std::nan(""), 1},
      {std::numeric_limits<double>::infinity(), 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleFromRatio(c.ratio), c.scale) << "ratio " << c.ratio;
}

TEST(ScaleChoice, DpiCountsFromNinetySix) {
  const struct {
    double dpi;
    int scale;
  } cases[] = {{96, 1},  {120, 1}, {144, 1}, {145, 2}, {168, 2}, {192, 2},
               {240, 2}, {288, 3}, {336, 3}, {384, 4}, {480, 4}, {72, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(ScaleFromDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(ScaleChoice, TheOverrideIsAWholeNumberKeptWithinOneToFour) {
  const struct {
    const char* text;
    std::optional<int> scale;
  } cases[] = {{"1", 1},
               {"2", 2},
               {"3", 3},
               {"4", 4},
               {" 2\n", 2},
               {"0", 1},
               {"-3", 1},
               {"9", 4},
               {"99999999999999999999", std::nullopt},
               {"", std::nullopt},
               {"two", std::nullopt},
               {"2x", std::nullopt},
               {"1.5", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(ScaleOverride(c.text), c.scale) << "MORVELLO_SCALE='" << c.text << "'";
}

TEST(ScaleChoice, XftDpiIsReadFromTheResourceManagerText) {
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
  for (const auto& c : cases)
    EXPECT_EQ(XftDpi(c.resources), c.dpi) << "resources: '" << c.resources << "'";
}

TEST(ScaleChoice, X11TakesTheOverrideThenXftDpiThenTheToolkitsScales) {
  const std::optional<std::string> unset;
  const struct {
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
    X11ScaleSettings settings;
    settings.override = c.override;
    settings.resources = c.resources;
    settings.gdkScale = c.gdk;
    settings.qtScaleFactor = c.qt;
    EXPECT_EQ(ChooseX11Scale(settings), c.scale) << c.why;
  }
}

}  // namespace
