// The simulated casual player: without props it is the novice; the extra stick comes only on a
// stuck board and once; its props help; and the seeds that report never are the seeds that choose.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "levels/LevelBoard.h"
#include "levels/LevelCasual.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelNovice.h"
#include "levels/LevelSolver.h"

using namespace levels;

namespace {

using Sticks = std::vector<std::vector<int32_t>>;

// Small seeded deals with their proven fewest moves, normal and hidden, full and loose.
std::vector<std::pair<LevelBoard, int>> Deals(int count) {
  std::mt19937_64 rng(11);
  std::vector<std::pair<LevelBoard, int>> deals;
  for (int d = 0; static_cast<int>(deals.size()) < count; ++d) {
    const DealSpec spec{4, 3, 1 + d % 2, d % 3 == 1, d % 4 == 2};
    const LevelBoard board = LevelBoard::FromLevel(RandomDeal(spec, rng), spec.height);
    const SolveResult r = SolveFewest(board);
    if (r.status == SolveStatus::Optimal) deals.emplace_back(board, static_cast<int>(r.moves.size()));
  }
  return deals;
}

TEST(LevelCasual, WithoutPropsItPlaysExactlyAsTheNovice) {
  for (const auto& [board, par] : Deals(20)) {
    for (uint64_t seed = 1; seed <= 15; ++seed) {
      const NoviceTry novice = PlayNovice(board, 3 * par, seed);
      const CasualTry casual = PlayCasual(board, 3 * par, seed, CasualProps{0, 0});
      EXPECT_EQ(casual.won, novice.won);
      EXPECT_EQ(casual.moves, novice.moves);
      EXPECT_EQ(casual.last.ToString(), novice.last.ToString());
      EXPECT_EQ(casual.undos, 0);
    }
  }
}

TEST(LevelCasual, TakesTheExtraStickOnAStuckBoardOnceAndUndoesWithinItsCount) {
  // Height 3: the one move sends a 1 onto {3, 1}; then no pair of equal tops has room, the game's
  // stuck test fires, and the game offers the extra stick.
  const LevelBoard stuck(3, Sticks{{2, 1, 1}, {3, 1}}, false);
  const CasualTry run = PlayCasual(stuck, 30, 1, CasualProps{2, 1});
  EXPECT_TRUE(run.extraStick);
  EXPECT_EQ(run.last.StickCount(), 3);
  EXPECT_LE(run.undos, 2);
  // A full board has no room for another.
  Sticks full(kMaxBoardSticks);
  full[0] = {2, 1, 1};
  full[1] = {3, 1};
  for (int i = 2; i < kMaxBoardSticks; ++i) full[i] = {4 + i, 4 + i, 5 + i};
  const CasualTry crowded = PlayCasual(LevelBoard(3, full, false), 30, 1, CasualProps{2, 1});
  EXPECT_FALSE(crowded.extraStick);
  EXPECT_EQ(crowded.last.StickCount(), kMaxBoardSticks);
  // Over many tries the counts hold: at most one extra stick, at most the undos it was given.
  for (const auto& [board, par] : Deals(20)) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      const CasualTry t = PlayCasual(board, 3 * par, seed, CasualProps{2, 1});
      EXPECT_LE(t.undos, 2);
      EXPECT_LE(t.last.StickCount(), board.StickCount() + 1);
      EXPECT_EQ(t.last.StickCount() == board.StickCount() + 1, t.extraStick);
    }
  }
}

TEST(LevelCasual, ItsPropsWinTriesTheNoviceLoses) {
  // Over a set of small deals, normal and hidden, the same seeded tries win more often with undo
  // and the extra stick than without.
  int novice = 0, casual = 0, undone = 0;
  for (const auto& [board, par] : Deals(30)) {
    NoviceOptions options;
    options.tries = 40;
    options.seed = 3;
    options.deadEnds = false;
    const NoviceMeasure n = MeasureNovice(board, par, options);
    const CasualMeasure c = MeasureCasual(board, par, 40, 3, CasualProps{2, 1});
    EXPECT_EQ(c.tries, 40);
    novice += n.wins;
    casual += c.wins;
    undone += c.undos;
  }
  EXPECT_GT(undone, 0);
  EXPECT_GT(casual, novice);
}

TEST(LevelCasual, TheTutorialLevelsHoldNoProps) {
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(CasualPropsOf(n).undos, 0) << n;
    EXPECT_EQ(CasualPropsOf(n).extraSticks, 0) << n;
  }
  EXPECT_EQ(CasualPropsOf(5).undos, 2);
  EXPECT_EQ(CasualPropsOf(5).extraSticks, 1);
}

TEST(LevelMeasure, EnoughTriesAndHeldOutSeedsThatNeverMeetTheChoosingOnes) {
  const int tries = TriesForInterval(4.0);
  EXPECT_EQ(tries, 601);
  EXPECT_LE(1.96 * std::sqrt(0.25 / tries), 0.04);
  EXPECT_GT(1.96 * std::sqrt(0.25 / (tries - 1)), 0.04);
  std::set<uint64_t> choosing;
  for (int n = 1; n <= 500; ++n)
    for (int k = 0; k < tries; ++k) choosing.insert(NoviceTrySeed(LevelMeasureSeed(n, TrySeeds::Choosing), k));
  for (int n = 1; n <= 500; ++n)
    for (int k = 0; k < tries; ++k)
      ASSERT_FALSE(choosing.count(NoviceTrySeed(LevelMeasureSeed(n, TrySeeds::HeldOut), k))) << n << " " << k;
}

}  // namespace
