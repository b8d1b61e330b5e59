// The rules every shipped level meets, each failure named.
#include <gtest/gtest.h>

#include "levels/LevelVerifier.h"

using namespace levels;

namespace {

// Runs small level texts through VerifyLevelText and checks the verdict it returns. One solvable
// level must pass with its height and a list of moves. The others must fail, and each is matched
// by a piece of its reason, so a level turned down under a different rule still fails the test.
TEST(LevelVerifier, AcceptsASolvableLevel) {
  const LevelVerdict v = VerifyLevelText(R"({"typeLevel":"Normal","data":[{"stick":[1,2,1,2]},
      {"stick":[2,1,2,1]},{"stick":[0,0,0,0]},{"stick":[0,0,0,0]}]})");
  EXPECT_TRUE(v.ok) << v.reason;
  EXPECT_EQ(v.height, 4);
  EXPECT_FALSE(v.solve.moves.empty());
}

TEST(LevelVerifier, NamesTheReasonOfEveryFailure) {
  // In the fourth text the height is 4 but colour 1 appears three times. In the last, both colours
  // fill a height of 2 exactly, yet no slot is free for a move.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"data":[{"stick":[1,1]}],"extra":1})", "not a valid LevelData"},
      {R"({"data":[]})", "no sticks"},
      {R"({"data":[{"stick":[]}]})", "height 0"},
      {R"({"data":[{"stick":[1,2,1,2]},{"stick":[2,1,2,0]}]})", "not a multiple of the height"},
      {R"({"data":[{"stick":[1,1,1,1]},{"stick":[2,2,2,0]},{"stick":[2,0,0,0]}]})", "starts full of colour 1"},
      {R"({"data":[{"stick":[1,0,1]},{"stick":[1,0,0]}]})", "a 0 below a nut"},
      {R"({"data":[{"stick":[1,-1]}]})", "negative entry"},
      {R"({"data":[{"stick":[13,13]},{"stick":[0,0]}]})", "uses colour 13"},
      {R"({"data":[{"stick":[1,2]},{"stick":[2,1]}]})", "not solvable: unsolvable"},
  };
  for (const auto& c : cases) {
    const LevelVerdict v = VerifyLevelText(c.text);
    EXPECT_FALSE(v.ok) << c.text;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.text << " -> " << v.reason;
  }
}

TEST(LevelVerifier, AtMostFourteenSticks) {
  std::string text = R"({"data":[)";
  // The loop includes the maximum itself, so it writes one stick too many: 15 when the maximum is
  // 14.
  for (int i = 0; i <= kMaxShippedSticks; ++i) text += std::string(i ? "," : "") + R"({"stick":[0,0]})";
  text += "]}";
  const LevelVerdict v = VerifyLevelText(text);
  EXPECT_FALSE(v.ok);
  EXPECT_NE(v.reason.find("15 sticks, at most 14"), std::string::npos) << v.reason;
}

}  // namespace
