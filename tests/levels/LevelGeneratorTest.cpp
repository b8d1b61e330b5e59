// The generator's casual aims and the choice of a group on the casual player's wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "levels/LevelGenerator.h"

using namespace levels;

namespace {

TEST(LevelGenerator, TheCasualAimsFallThroughEveryGroupAndMeetTheDesign) {
  for (int revision : {1, 2}) {
    SCOPED_TRACE(revision);
    auto aim = [&](LevelSet set, int n) { return CasualAim(set, n, revision); };
    for (int n = 1; n <= 10; ++n) EXPECT_GE(aim(LevelSet::Normal, n), 0.9) << n;
    for (int n = 1; n < 50; ++n) EXPECT_GE(aim(LevelSet::Normal, n), 0.6) << n;
    for (LevelSet set : {LevelSet::Normal, LevelSet::Hard}) {
      for (int g = 10; g < 500; g += 5) {
        for (int i = 0; i < 4; ++i) {
          const double a = aim(set, g + i), b = aim(set, g + i + 1);
          EXPECT_GE(a - b, FallMargin(a, 601, revision)) << SetFolder(set) << " " << g + i + 1;
        }
        EXPECT_GT(aim(set, g + 5), aim(set, g + 4)) << SetFolder(set) << " breather " << g + 5;
      }
    }
    double low = 1, high = 0;
    for (int n = 250; n <= 500; ++n) {
      EXPECT_LT(aim(LevelSet::Hard, n), aim(LevelSet::Normal, n)) << n;
      EXPECT_GT(aim(LevelSet::Hard, n), 0.0) << n;
      low = std::min(low, aim(LevelSet::Normal, n));
      high = std::max(high, aim(LevelSet::Normal, n));
    }
    EXPECT_GE(high - low, 0.25);
  }
}

// The casual plan changes only the one-empty levels 10 to 29 of the normal and hard sets; every
// other level, and the first plan that others build on, stays as it was.
TEST(LevelGenerator, TheCasualPlanDealsLevelsTenToTwentyNineOntoOneEmptyStick) {
  for (LevelSet set : {LevelSet::Normal, LevelSet::Hard, LevelSet::Special}) {
    for (int n = 1; n <= (set == LevelSet::Special ? 100 : 500); ++n) {
      const LevelPlan first = PlanLevel(set, n), casual = PlanLevel(set, n, 2);
      EXPECT_EQ(first.spec.empties, 2) << SetFolder(set) << " " << n;
      const bool oneEmpty = set != LevelSet::Special && n >= 10 && n < 30;
      EXPECT_EQ(casual.spec.empties, oneEmpty ? 1 : 2) << SetFolder(set) << " " << n;
      if (oneEmpty && n % 5 != 0) {
        EXPECT_GE(casual.spec.colors, set == LevelSet::Hard ? 5 : 4) << n;
      }
      if (!oneEmpty) {
        EXPECT_EQ(casual.spec.colors, first.spec.colors) << SetFolder(set) << " " << n;
        EXPECT_EQ(casual.targetMoves, first.targetMoves) << SetFolder(set) << " " << n;
      }
      EXPECT_EQ(casual.spec.height, first.spec.height);
      EXPECT_EQ(casual.spec.mask, first.spec.mask);
      EXPECT_EQ(casual.targetCasual, CasualAim(set, n, 2));
      EXPECT_EQ(first.targetCasual, CasualAim(set, n));
    }
  }
  GeneratorSettings settings;
  ParseGeneratorSettings("casual-tries 601\n", &settings);
  EXPECT_EQ(settings.plan, 1);
  ParseGeneratorSettings("# the casual plan\nplan 2\n", &settings);
  EXPECT_EQ(settings.plan, 2);
  EXPECT_EQ(settings.casualTries, 601);
}

TEST(LevelGenerator, FallMarginGrowsWithTheNoiseOfTheShare) {
  EXPECT_NEAR(FallMargin(1.0, 601), 0.01, 1e-12);   // a certain win has no noise: one point
  EXPECT_GT(FallMargin(0.5, 601), FallMargin(0.9, 601));
  EXPECT_GT(FallMargin(0.5, 100), FallMargin(0.5, 601));
  EXPECT_NEAR(FallMargin(0.5, 601), 0.01 + 1.65 * std::sqrt(0.5 / 601), 1e-12);
  // Revision 2 also counts the noise of the measure that chose: twice the shares, the same sure win.
  EXPECT_NEAR(FallMargin(0.5, 601, 2), 0.01 + 1.65 * std::sqrt(1.0 / 601), 1e-12);
  EXPECT_NEAR(FallMargin(1.0, 601, 2), 0.01, 1e-12);
}

TEST(LevelGenerator, AGroupChosenOnTheCasualPlayerFallsAtEveryLevel) {
  GeneratorSettings settings;
  settings.seed = 20261222;
  settings.candidates = 60;
  settings.casualTries = 300;
  const std::vector<GeneratedLevel> group = GenerateGroup(LevelSet::Normal, 65, 69, settings);
  ASSERT_EQ(group.size(), 5u);
  for (size_t i = 0; i < group.size(); ++i) {
    EXPECT_EQ(group[i].level.no(), 65 + static_cast<int>(i));
    EXPECT_EQ(group[i].solve.status, SolveStatus::Optimal);
    EXPECT_GE(group[i].casual, 0.0);
    EXPECT_LT(group[i].novice, 0.0);  // the casual player chose: the novice was not run
  }
  for (size_t i = 0; i + 1 < group.size(); ++i)
    EXPECT_GE(group[i].casual - group[i + 1].casual, FallMargin(group[i + 1].casual, 300) - 1e-9)
        << 66 + i << ": " << group[i].casual << " then " << group[i + 1].casual;
}

}  // namespace
