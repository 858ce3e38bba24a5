// The size of a window on the X server: every client size the toolkit takes either fits the server's
// 16-bit coordinates at the window's factor or is refused with a message, never cut to 16 bits.
#include <gtest/gtest.h>

#include "toolkit/backends/x11/WindowPlace.h"
#include "toolkit/core/Exception.h"

namespace {

using tk::ScaleMap;
using tk::TSize;

TEST(WindowPixels, FitTheServersCoordinatesOrAreRefused) {
  const struct {
    TSize client;
    int factor;
    TSize onScreen;
  } kTaken[] = {
      {{160, 120}, 1, {160, 120}}, {{160, 120}, 4, {640, 480}}, {{0, 0}, 1, {1, 1}},
      {{0, 7}, 2, {1, 14}},        {{32767, 1}, 1, {32767, 1}}, {{8191, 8191}, 4, {32764, 32764}},
  };
  for (const auto& c : kTaken)
    EXPECT_EQ(tk::x11::WindowPixels(c.client, ScaleMap(c.factor)), c.onScreen)
        << c.client.width << " x " << c.client.height << " at " << c.factor;
  const struct {
    TSize client;
    int factor;
    const char* error;
  } kRefused[] = {
      {{32768, 10}, 1, "a window of 32768 x 10 pixels is more than the X server can show (32767 x 32767)"},
      {{8192, 10}, 4, "a window of 32768 x 40 pixels is more than the X server can show (32767 x 32767)"},
      {{32767, 32767},
       4,
       "a window of 131068 x 131068 pixels is more than the X server can show (32767 x 32767)"},
      {{-3, -5}, 1, "invalid window size -3 x -5"},
  };
  for (const auto& c : kRefused) {
    try {
      tk::x11::WindowPixels(c.client, ScaleMap(c.factor));
      ADD_FAILURE() << "taken: " << c.error;
    } catch (const tk::Exception& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
