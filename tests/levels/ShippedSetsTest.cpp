// The promises the shipped sets make (issue 10): tutorial lengths, heights, sticks, Mask share,
// special character, hard stages harder than their first stages, how the novice fares on them, and
// that the committed seed remakes them.
#include <gtest/gtest.h>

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
#include "levels/LevelWriter.h"
#include "support/SourceDir.h"

using namespace levels;

namespace {

std::string Root() { return testsupport::SourceDir().string(); }

std::string Path(const std::string& set, int n) {
  return Root() + "/assets/Assets/GamePlay/DataTable/" + set + "/Lv_" + std::to_string(n) + ".txt";
}

struct Shipped {
  ConfigPB::LevelData level;
  int height = 0;
};

Shipped Load(const std::string& set, int n) {
  Shipped s;
  std::string error;
  EXPECT_TRUE(ReadLevelFile(Path(set, n), &s.level, &s.height, &error)) << Path(set, n) << ": " << error;
  return s;
}

int Fewest(const Shipped& s) {
  const SolveResult r = SolveFewest(LevelBoard::FromLevel(s.level, s.height));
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
    EXPECT_LE(s.level.data_size(), 14) << n;
    ++heights[s.height];
    if (n >= 8) {
      ++from8;
      masks += s.level.typelevel() == ConfigPB::Mask;
    } else {
      EXPECT_EQ(s.level.typelevel(), ConfigPB::Normal) << n;
    }
    EXPECT_EQ(s.level.no(), n);
  }
  EXPECT_EQ(heights.size(), 3u);
  EXPECT_EQ(heights.begin()->first, 4);
  EXPECT_EQ(heights.rbegin()->first, 6);
  EXPECT_NEAR(double(masks) / from8, 1.0 / 8, 0.02);
}

TEST(ShippedSets, SpecialLevelsAreTallOrHidden) {
  for (int n = 1; n <= 100; ++n) {
    const Shipped s = Load("speciallevel", n);
    EXPECT_TRUE(s.height >= 7 || s.level.typelevel() == ConfigPB::Mask) << n;
    EXPECT_LE(s.level.data_size(), 14) << n;
  }
}

TEST(ShippedSets, EveryHardStageNeedsMoreMovesThanItsFirstStage) {
  for (int n = 5; n <= 500; ++n) {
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
    auto firstStage = [&](int n) {
      const Shipped first = Load("level", n);
      FirstStage stage;
      stage.moves = Fewest(first);
      const LevelBoard board = LevelBoard::FromLevel(first.level, first.height);
      if (settings.casualTries > 0)
        stage.casual = MeasureCasualOf(board, n, stage.moves, settings.casualTries).WinRate();
      else
        stage.novice = MeasureNoviceOf(board, n, stage.moves, settings.noviceTries, false).WinRate();
      return stage;
    };
    const GeneratedLevel g = GenerateLevel(c.set, c.n, c.set == LevelSet::Special ? 100 : 500, settings, firstStage);
    std::ifstream file(Path(SetFolder(c.set), c.n), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(WriteLevelText(g.level, g.height), text.str()) << SetFolder(c.set) << " " << c.n;
  }
}

// The novice's share of wins on every level of a set, with the par the shipped table gives it.
std::map<int, double> NoviceWins(const std::string& set, int first, int last, const LevelParTable& pars) {
  std::map<int, double> wins;
  for (int n = first; n <= last; ++n) {
    const Shipped s = Load(set, n);
    const int par = pars.Par(set, n);
    EXPECT_GT(par, 0) << set << " " << n;
    wins[n] = MeasureNoviceOf(LevelBoard::FromLevel(s.level, s.height), n, par, 100, false).WinRate();
  }
  return wins;
}

// Over every five levels (5-9, 10-14, ...) the novice's share falls from the breather to the peak,
// and the next breather rises above the peak again.
void ExpectSawTooth(const std::string& set, const std::map<int, double>& wins) {
  for (int g = 5; wins.count(g + 5); g += 5) {
    for (int i = 0; i < 4; ++i) EXPECT_GE(wins.at(g + i), wins.at(g + i + 1)) << set << " " << g + i + 1;
    EXPECT_LT(wins.at(g + 4), wins.at(g)) << set << " group " << g;
    EXPECT_GT(wins.at(g + 5), wins.at(g + 4)) << set << " " << g + 5;
  }
}

TEST(ShippedSets, TheNoviceMeetsTheDesign) {
  LevelParTable pars;
  std::ifstream in(Root() + "/assets/Assets/GamePlay/DataTable/LevelPar.txt");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  ASSERT_TRUE(pars.Parse(text.str(), &error)) << error;
  const auto normal = NoviceWins("level", 1, 500, pars);
  const auto hard = NoviceWins("levelhard", 5, 500, pars);
  const auto special = NoviceWins("speciallevel", 1, 100, pars);
  for (int n = 1; n <= 10; ++n) EXPECT_GE(normal.at(n), 0.9) << n;
  for (int n = 1; n < 50; ++n) EXPECT_GE(normal.at(n), 0.5) << n;
  // The hard stages are held to their first stages instead: late on, where the novice wins a first
  // stage a few times in a hundred, the hard stage below it cannot also climb at every breather.
  ExpectSawTooth("level", normal);
  ExpectSawTooth("speciallevel", special);
  int harder = 0;
  for (const auto& [n, w] : hard) harder += w < normal.at(n);
  EXPECT_GE(harder, 0.9 * hard.size());
}

}  // namespace
