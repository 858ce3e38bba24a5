/*
 * Checks tables of inputs against the window scale expected from a pixel ratio, a DPI figure or an
 * override text, where a usable result lies within 1 to 4 and only the override can give none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "toolkit/backends/ScaleChoice.h"

namespace {

using namespace tk;

// An exact half goes down, so 2.5 gives 2 while 2.6 gives 3. Infinity falls back to 1 like NaN,
// though the finite 6.0 is held at 4.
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
  // EXPECT lets the later rows run after a mismatch, and the streamed ratio tells which row
  // failed.
  for (const auto& c : cases)
    EXPECT_EQ(ScaleFromRatio(c.ratio), c.scale) << "ratio " << c.ratio;
}

// 144 / 96 is exactly 1.5 and stays at 1; 145 is just past the half and gives 2.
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
    // Empty when the text is refused: "4.5" is not clamped to 4, yet "1e23" is, being whole.
    std::optional<int> scale;
  } cases[] = {{"1", 1},
               {"2", 2},
               {"3", 3},
               {"4", 4},
               {" 2\n", 2},
               {"0", 1},
               {"-3", 1},
               {"9", 4},
               {"99999999999999999999", 4},
               {"1e23", 4},
               {"-1e23", 1},
               {"2.0", 2},
               {"3e0", 3},
               {"4.5", std::nullopt},
               {"inf", std::nullopt},
               {"nan", std::nullopt},
               {"", std::nullopt},
               {"two", std::nullopt},
               {"2x", std::nullopt},
               {"1.5", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(ScaleOverride(c.text), c.scale) << "MORVELLO_SCALE='" << c.text << "'";
}

}  // namespace
