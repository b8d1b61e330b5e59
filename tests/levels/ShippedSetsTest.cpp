// The promises the shipped sets make (issue 10): tutorial lengths, heights, sticks, Mask share,
// special character, hard stages harder than their first stages, how the casual player fares on
// them, and that the committed seed remakes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "levels/LevelBoard.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelNovice.h"
#include "levels/LevelParTable.h"
#include "levels/LevelReader.h"
#include "levels/LevelSolver.h"
#include "levels/LevelStages.h"
#include "levels/LevelVerifier.h"
#include "levels/LevelWriter.h"
#include "support/SourceDir.h"

using namespace levels;

namespace {

// Checks the level files in the source folder as they are shipped. Load reads a file into a level
// and its height, and Fewest solves that for its shortest move count. The tests compare these
// figures with fixed limits and across sets, where one number names a first stage in "level" and
// its hard stage in "levelhard". Two tests go further: one generates chosen levels again from the
// committed settings and compares the text, the other has the casual player try the levels against
// the par table.
std::string Root() { return testsupport::SourceDir().string(); }

std::string Path(const std::string& set, int n) {
  return Root() + "/assets/Assets/GamePlay/DataTable/" + set + "/Lv_" + std::to_string(n) + ".txt";
}

struct Shipped {
  ConfigPB::LevelData level;
  int height = 0;
};

// A failed read is recorded without stopping the test, so the caller goes on with whatever the
// reader left in the result.
Shipped Load(const std::string& set, int n) {
  Shipped s;
  std::string error;
  EXPECT_TRUE(ReadLevelFile(Path(set, n), &s.level, &s.height, &error)) << Path(set, n) << ": " << error;
  return s;
}

int Fewest(const Shipped& s) {
  const SolveResult r = SolveFewest(LevelBoard::FromLevel(s.level, s.height));
  // Only an Optimal result makes the move count a minimum; without it, comparing two levels by
  // their counts would mean nothing.
  EXPECT_EQ(r.status, SolveStatus::Optimal);
  return static_cast<int>(r.moves.size());
}

TEST(ShippedSets, TutorialLevelsAreShort) {
  EXPECT_EQ(Fewest(Load("level", 1)), 1);
  for (int n = 2; n <= 4; ++n) {
    const int moves = Fewest(Load("level", n));
    EXPECT_GE(moves, 2) << n;
    EXPECT_LE(moves, 6) << n;
  }
}

TEST(ShippedSets, NormalLevelsHaveTheirShapeAndMaskShare) {
  int masks = 0, from8 = 0;
  std::map<int, int> heights;
  for (int n = 1; n <= 500; ++n) {
    const Shipped s = Load("level", n);
    EXPECT_LE(s.level.data_size(), kMaxShippedSticks) << n;
    ++heights[s.height];
    if (n >= 8) {
      ++from8;
      masks += s.level.typelevel() == ConfigPB::Mask;
    } else {
      EXPECT_EQ(s.level.typelevel(), ConfigPB::Normal) << n;
    }
    EXPECT_EQ(s.level.no(), n);
  }
  // Three distinct heights, with 4 the lowest and 6 the highest, leave 5 as the only possible
  // third.
  EXPECT_EQ(heights.size(), 3u);
  EXPECT_EQ(heights.begin()->first, 4);
  EXPECT_EQ(heights.rbegin()->first, 6);
  // Levels 8 to 500 are 493 levels, so 52 to 71 Mask levels pass.
  EXPECT_NEAR(double(masks) / from8, 1.0 / 8, 0.02);
}

TEST(ShippedSets, SpecialLevelsAreTallOrHidden) {
  for (int n = 1; n <= 100; ++n) {
    const Shipped s = Load("speciallevel", n);
    EXPECT_TRUE(s.height >= 7 || s.level.typelevel() == ConfigPB::Mask) << n;
    EXPECT_LE(s.level.data_size(), kMaxShippedSticks) << n;
  }
}

TEST(ShippedSets, EveryHardStageNeedsMoreMovesThanItsFirstStage) {
  for (int n = kFirstHardLevel; n <= 500; ++n) {
    const Shipped hard = Load("levelhard", n);
    EXPECT_GE(hard.height, 4);
    EXPECT_LE(hard.height, 6);
    EXPECT_GT(Fewest(hard), Fewest(Load("level", n))) << "level " << n;
  }
}

TEST(ShippedSets, TheCommittedSeedMakesTheSameLevels) {
  GeneratorSettings settings;
  std::ifstream in(Root() + "/content/levels/generator.txt");
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  ParseGeneratorSettings(text.str(), &settings);
  const struct {
    LevelSet set;
    int n;
  } cases[] = {{LevelSet::Normal, 1}, {LevelSet::Normal, 3},  {LevelSet::Normal, 64},
               {LevelSet::Hard, 17},  {LevelSet::Special, 3}, {LevelSet::Special, 4}};
  for (const auto& c : cases) {
    // Gives the generator the figures of a first stage from its shipped file, so a hard level can
    // be remade without generating its first stage again.
    auto firstStage = [&](int n) {
      const Shipped first = Load("level", n);
      FirstStage stage;
      stage.moves = Fewest(first);
      const LevelBoard board = LevelBoard::FromLevel(first.level, first.height);
      // Only one of the two win rates is filled in: the casual one when casualTries is above 0,
      // otherwise the novice one.
      if (settings.casualTries > 0)
        stage.casual = MeasureCasualOf(board, n, stage.moves, settings.casualTries).WinRate();
      else
        stage.novice = MeasureNoviceOf(board, n, stage.moves, settings.noviceTries, false).WinRate();
      return stage;
    };
    const GeneratedLevel g = GenerateLevel(c.set, c.n, c.set == LevelSet::Special ? 100 : 500, settings, firstStage);
    // Binary mode keeps the line endings as stored, so the texts are compared byte for byte.
    std::ifstream file(Path(SetFolder(c.set), c.n), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(WriteLevelText(g.level, g.height), text.str()) << SetFolder(c.set) << " " << c.n;
  }
}

// The casual player's share of wins on every level of a set, with the par the shipped table gives
// it, on the held-out seeds that never chose a level.
std::map<int, double> CasualWins(const std::string& set, int first, int last, const LevelParTable& pars) {
  std::map<int, double> wins;
  for (int n = first; n <= last; ++n) {
    const Shipped s = Load(set, n);
    const int par = pars.Par(set, n);
    EXPECT_GT(par, 0) << set << " " << n;
    wins[n] = MeasureCasualOf(LevelBoard::FromLevel(s.level, s.height), n, par, 601, TrySeeds::HeldOut).WinRate();
  }
  return wins;
}

// Five-level groups (5-9, 10-14, ...) in which every level is won at least one point less often
// than the one before.
int FallingGroups(const std::map<int, double>& wins) {
  int falling = 0;
  // A group counts only if its last level is in the map. For levels 1 to 500 the last group is
  // 495-499, which makes 99 groups; the levels in between must be present too, or at() throws.
  for (int g = 5; wins.count(g + 4); g += 5) {
    bool falls = true;
    // Four drops are compared inside a group and none across its border. The 1e-9 lets a drop of
    // exactly one point, such as 0.80 to 0.79, pass despite floating-point rounding.
    for (int i = 0; i < 4; ++i) falls = falls && wins.at(g + i) - wins.at(g + i + 1) >= 0.01 - 1e-9;
    falling += falls;
  }
  return falling;
}

TEST(ShippedSets, TheCasualPlayerMeetsTheDesign) {
  LevelParTable pars;
  std::ifstream in(Root() + "/assets/Assets/GamePlay/DataTable/LevelPar.txt");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  ASSERT_TRUE(pars.Parse(text.str(), &error)) << error;
  const auto normal = CasualWins("level", 1, 500, pars);
  const auto hard = CasualWins("levelhard", kFirstHardLevel, 500, pars);
  EXPECT_GE(FallingGroups(normal), 80);
  for (int n = 1; n <= 10; ++n) EXPECT_GE(normal.at(n), 0.9) << n;
  for (int n = 1; n < 50; ++n) EXPECT_GE(normal.at(n), 0.6) << n;
  int below = 0, none = 0;
  // The normal map covers 1 to 500, so at(n) finds the first stage of every hard level.
  for (const auto& [n, w] : hard) {
    below += w < normal.at(n);
    none += w == 0;
  }
  EXPECT_GE(below, 0.95 * hard.size());
  EXPECT_LE(none, 10);
  // No flat top end: the late levels still part the easy from the hard.
  double low = 1, high = 0;
  for (int n = 250; n <= 500; ++n) {
    low = std::min(low, normal.at(n));
    high = std::max(high, normal.at(n));
  }
  EXPECT_GE(high - low, 0.25);
}

}  // namespace
