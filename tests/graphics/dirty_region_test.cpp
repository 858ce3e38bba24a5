/*
 * Checks how a DirtyRegion gathers rectangles to repaint: it joins them where that costs no extra
 * pixels, keeps the list within a fixed size, and hands it over to a painting pass while new ones
 * collect separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/graphics/DirtyRegion.h"

namespace {

using tk::DirtyRegion;
using tk::TRect;

// The moved control's union has 110 pixels against 200 for the two apart, so they join. Equal cost
// joins as well: side by side, 50 against 25 + 25. Far apart it would be 2704 against 8.
TEST(DirtyRegion, JoinsRectanglesOnlyWhenTheUnionCostsNoMorePixels) {
  struct Case {
    const char* what;
    std::vector<TRect> added;
    std::vector<TRect> expected;
  };
  const Case cases[] = {
      {"a control moved by a pixel is one rectangle",
       {{10, 10, 20, 20}, {11, 10, 21, 20}},
       {{10, 10, 21, 20}}},
      {"side by side rectangles join", {{0, 0, 5, 5}, {5, 0, 10, 5}}, {{0, 0, 10, 5}}},
      {"far apart rectangles stay apart", {{0, 0, 2, 2}, {50, 50, 52, 52}}, {{0, 0, 2, 2}, {50, 50, 52, 52}}},
      {"one inside another adds nothing", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
      {"a join that reaches a third joins it too",
       {{0, 0, 4, 4}, {8, 0, 12, 4}, {4, 0, 8, 4}},
       {{0, 0, 12, 4}}},
      {"an empty rectangle changes nothing", {{0, 0, 2, 2}, {5, 5, 5, 9}}, {{0, 0, 2, 2}}},
  };
  for (const Case& c : cases) {
    DirtyRegion region;
    for (const TRect& r : c.added)
      region.Add(r);
    EXPECT_EQ(region.Rects(), c.expected) << c.what;
  }
}

TEST(DirtyRegion, AFullListGrowsTheRectangleThatGrowsLeast) {
  DirtyRegion region;
  for (int i = 0; i < static_cast<int>(DirtyRegion::kMaxRects); ++i)
    region.Add(TRect::FromSize(i * 20, 0, 2, 2));
  region.Add(TRect::FromSize(63, 0, 2, 2));  // nearest to the one at 60
  ASSERT_EQ(region.Rects().size(), DirtyRegion::kMaxRects);
  // The union with the one at 60 has 10 pixels against 8 apart, so only the full list forces it.
  // It grows by 6, where the one at 80 would grow by 34.
  EXPECT_EQ(region.Rects()[3], (TRect{60, 0, 65, 2}));
}

TEST(DirtyRegion, WhatIsAddedWhilePaintingWaitsForTheNextPass) {
  DirtyRegion region;
  region.Reset({0, 0, 30, 30});
  // A reference, read again after the Add below to show that the list being painted does not
  // change.
  const std::vector<TRect>& painting = region.TakeForPainting();
  region.Add({40, 40, 41, 41});
  EXPECT_EQ(painting, (std::vector<TRect>{{0, 0, 30, 30}}));
  EXPECT_EQ(region.Rects(), (std::vector<TRect>{{40, 40, 41, 41}}));
  EXPECT_EQ(region.TakeForPainting(), (std::vector<TRect>{{40, 40, 41, 41}}));
  EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
