#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/AccessKey.h"

namespace {

using tk::AccessKeyOf;
using tk::ParseAccessKeys;

// What every user of the syntax relies on: the text drawn and read, the characters underlined, and
// the key that presses the control.
TEST(AccessKeyText, ShowsMarksAndKeysEveryCaptionTheSameWay) {
  struct Case {
    std::string caption;
    std::string shown;
    std::vector<std::size_t> marked;
    char key;
  };
  const Case cases[] = {
      {"Ma&x. stretch", "Max. stretch", {2}, 'X'},
      {"&Close Morvello", "Close Morvello", {0}, 'C'},
      {"Fish && Chips", "Fish & Chips", {}, 0},
      {"&&&Yes", "&Yes", {1}, 'Y'},
      {"Trailing&", "Trailing", {}, 0},
      {"&a&b", "ab", {0, 1}, 'A'},
      {"&7 days", "7 days", {0}, '7'},
      {"", "", {}, 0},
      {"Plain", "Plain", {}, 0},
  };
  for (const Case& c : cases) {
    const tk::AccessKeyText text = ParseAccessKeys(c.caption);
    EXPECT_EQ(text.shown, c.shown) << c.caption;
    EXPECT_EQ(text.marked, c.marked) << c.caption;
    EXPECT_EQ(AccessKeyOf(c.caption), c.key) << c.caption;
  }
}

}  // namespace
