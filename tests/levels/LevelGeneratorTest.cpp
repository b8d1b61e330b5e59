// The generator's casual aims and the choice of a group on the casual player's wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "levels/LevelGenerator.h"

using namespace levels;

namespace {

TEST(LevelGenerator, TheCasualAimsFallThroughEveryGroupAndMeetTheDesign) {
  for (int n = 1; n <= 10; ++n) EXPECT_GE(CasualAim(LevelSet::Normal, n), 0.9) << n;
  for (int n = 1; n < 50; ++n) EXPECT_GE(CasualAim(LevelSet::Normal, n), 0.6) << n;
  for (LevelSet set : {LevelSet::Normal, LevelSet::Hard}) {
    for (int g = 10; g < 500; g += 5) {
      for (int i = 0; i < 4; ++i) {
        const double a = CasualAim(set, g + i), b = CasualAim(set, g + i + 1);
        EXPECT_GE(a - b, FallMargin(a, 601)) << SetFolder(set) << " " << g + i + 1;
      }
      EXPECT_GT(CasualAim(set, g + 5), CasualAim(set, g + 4)) << SetFolder(set) << " breather " << g + 5;
    }
  }
  double low = 1, high = 0;
  for (int n = 250; n <= 500; ++n) {
    EXPECT_LT(CasualAim(LevelSet::Hard, n), CasualAim(LevelSet::Normal, n)) << n;
    EXPECT_GT(CasualAim(LevelSet::Hard, n), 0.0) << n;
    low = std::min(low, CasualAim(LevelSet::Normal, n));
    high = std::max(high, CasualAim(LevelSet::Normal, n));
  }
  EXPECT_GE(high - low, 0.25);
}

TEST(LevelGenerator, FallMarginGrowsWithTheNoiseOfTheShare) {
  EXPECT_NEAR(FallMargin(1.0, 601), 0.01, 1e-12);   // a certain win has no noise: one point
  EXPECT_GT(FallMargin(0.5, 601), FallMargin(0.9, 601));
  EXPECT_GT(FallMargin(0.5, 100), FallMargin(0.5, 601));
  EXPECT_NEAR(FallMargin(0.5, 601), 0.01 + 1.65 * std::sqrt(0.5 / 601), 1e-12);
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
