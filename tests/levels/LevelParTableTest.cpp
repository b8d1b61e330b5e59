// The par table: what `spindle-levels par` writes reads back the same, and a damaged table is refused whole.
#include <gtest/gtest.h>

#include "levels/LevelParTable.h"

using namespace levels;

TEST(LevelParTable, WrittenTableReadsBackTheSame) {
  LevelParTable table;
  table.Set("levelhard", 5, 11);
  table.Set("level", 2, 3);
  table.Set("level", 1, 1);
  LevelParTable again;
  std::string error;
  ASSERT_TRUE(again.Parse(table.Write(), &error)) << error;
  EXPECT_EQ(again.Write(), table.Write());
  EXPECT_EQ(again.Par("level", 1), 1);
  EXPECT_EQ(again.Par("levelhard", 5), 11);
  EXPECT_EQ(again.Par("level", 3), 0);
  EXPECT_EQ(again.Par("speciallevel", 1), 0);
  EXPECT_EQ(again.Levels("level").size(), 2u);
}

TEST(LevelParTable, RefusesDamagedLinesWhole) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"level 1 1\nlevel 2\n", "line 2: not"},
      {"level 1 1\nlevel 1 2\n", "line 2: level 1 is listed twice"},
      {"level 0 4\n", "line 1: not"},
      {"level 3 0\n", "line 1: not"},
      {"level 3 4 5\n", "line 1: not"},
      {"level x 4\n", "line 1: not"},
      {"lev;el 3 4\n", "line 1: not"},
  };
  for (const auto& c : cases) {
    LevelParTable table;
    std::string error;
    EXPECT_FALSE(table.Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(table.Par("level", 1), 0) << "nothing is kept from a damaged table";
  }
  LevelParTable table;
  std::string error;
  // An indented "#old 5 11" is a comment, not a set named "#old" that would not survive a write and read.
  EXPECT_TRUE(table.Parse("# comment\n\nlevel 7 19\r\n  #old 5 11\n\r#cr 5 11\n", &error)) << error;
  EXPECT_EQ(table.Par("level", 7), 19);
  EXPECT_EQ(table.Par("#old", 5), 0);
  LevelParTable again;
  ASSERT_TRUE(again.Parse(table.Write(), &error)) << error;
  EXPECT_EQ(again.Write(), table.Write());
}
