/*
 * Checks how the scale is chosen from an optional override and a DPI value, without making a
 * window.
 */
#include <gtest/gtest.h>

#include <optional>

#include "toolkit/backends/win32/WindowScale.h"

namespace {

using tk::win32::ChooseScale;

TEST(Win32WindowScale, TheOverrideThenTheWindowsDpi) {
  EXPECT_EQ(ChooseScale(std::nullopt, 96), 1);
  // 144 / 96 is 1.5, which is rounded down to 1.
  EXPECT_EQ(ChooseScale(std::nullopt, 144), 1);
  EXPECT_EQ(ChooseScale(std::nullopt, 192), 2);
  EXPECT_EQ(ChooseScale(std::nullopt, 288), 3);
  EXPECT_EQ(ChooseScale(std::nullopt, 0), 1) << "no DPI known";
  EXPECT_EQ(ChooseScale("3", 96), 3);
  EXPECT_EQ(ChooseScale("x", 192), 2) << "an unusable override is passed over";
}

}  // namespace
