/*
 * Runs ProgramTitle over a table of paths with both kinds of slash.
 */
#include "toolkit/core/ProgramTitle.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(ProgramTitle, IsTheFileNameWithoutAnExeSuffix) {
  // The suffix goes whatever its case, but only at the very end and only if some name is left:
  // ".exe" stays whole.
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"morvello", "morvello"},
      {"./build/morvello", "morvello"},
      {"/usr/bin/morvello", "morvello"},
      {"C:\\Program Files\\Morvello\\MORVELLO.EXE", "MORVELLO"},
      {"C:/games/morvello.exe", "morvello"},
      {"morvello.Exe", "morvello"},
      {"my.prog", "my.prog"},
      {"morvello.exe.bak", "morvello.exe.bak"},
      {".exe", ".exe"},
      {"dir/", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgramTitle(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace tk
