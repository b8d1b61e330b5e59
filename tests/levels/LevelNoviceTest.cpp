// The simulated novice: what it prefers, what it never plays, what it may see, and the proof of
// the dead ends its lost tries end on.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

#include "levels/LevelBoard.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelNovice.h"
#include "levels/LevelSolver.h"

using namespace levels;

namespace {

using Sticks = std::vector<std::vector<int32_t>>;

std::vector<int> Sizes(const LevelBoard& b) {
  std::vector<int> sizes;
  for (int i = 0; i < b.StickCount(); ++i) sizes.push_back(static_cast<int>(b.Stick(i).nuts.size()));
  return sizes;
}

// Whether any win is reachable, by plain breadth-first search.
bool Winnable(const LevelBoard& start) {
  std::set<std::string> seen{start.ToString()};
  std::deque<LevelBoard> queue{start};
  while (!queue.empty()) {
    LevelBoard b = queue.front();
    queue.pop_front();
    if (b.IsWon()) return true;
    for (const Move& m : b.LegalMoves()) {
      LevelBoard next = b;
      next.Apply(m.from, m.to);
      if (seen.insert(next.ToString()).second) queue.push_back(next);
    }
  }
  return false;
}

TEST(LevelNovice, PrefersFinishingThenJoiningOverAnEmptyStick) {
  // Height 3. Stick 0's two 1s finish stick 1 ({1}); stick 2's 2 joins stick 3 ({4, 2});
  // anything can go onto the empty stick 4.
  const struct {
    Sticks sticks;
    std::vector<int> after;  // stick sizes after the only move it should pick
  } cases[] = {
      {{{3, 1, 1}, {1}, {4, 2}, {4, 2}, {}}, {1, 3, 2, 2, 0}},  // finishing beats joining
      {{{3, 3, 2}, {4, 4}, {2}, {3}, {}}, {2, 2, 2, 1, 0}},    // joining beats the empty stick
  };
  for (const auto& c : cases) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      const NoviceTry run = PlayNovice(LevelBoard(3, c.sticks, false), 1, seed);
      EXPECT_EQ(run.moves, 1);
      EXPECT_EQ(Sizes(run.last), c.after) << "seed " << seed;
    }
  }
}

TEST(LevelNovice, NeverCarriesALoneRunOntoAnEmptyStickAndStopsWhenNothingIsLeft) {
  // The only legal moves carry a whole one-colour stick onto the empty one: the board would not change.
  const NoviceTry run = PlayNovice(LevelBoard(3, Sticks{{1}, {2, 2}, {}}, false), 10, 1);
  EXPECT_TRUE(run.stuck);
  EXPECT_EQ(run.moves, 0);
  // Nor does it take its last move back: once one 1 has joined the other stick, sending it back
  // is all that is left.
  const NoviceTry back = PlayNovice(LevelBoard(3, Sticks{{2, 1, 1}, {3, 1}}, false), 10, 1);
  EXPECT_TRUE(back.stuck);
  EXPECT_EQ(back.moves, 1);
}

TEST(LevelNovice, SeesOnlyWhatAPlayerSeesOnAMaskBoard) {
  // The same tops, different nuts hidden below: the first pick must not tell them apart.
  const Sticks a{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {}, {}};
  const Sticks b{{2, 1, 3}, {1, 3, 2}, {3, 2, 1}, {}, {}};
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    EXPECT_EQ(Sizes(PlayNovice(LevelBoard(3, a, true), 1, seed).last),
              Sizes(PlayNovice(LevelBoard(3, b, true), 1, seed).last))
        << "seed " << seed;
  }
}

TEST(LevelNovice, MeasureCountsWinsAndProvesTheDeadEndsOfLostTries) {
  NoviceOptions options;
  options.tries = 40;
  // Small random deals, some of which trap the novice: every try counted as a dead end must end
  // on a position no search can win, and every other lost try on one that can still be won.
  std::mt19937_64 rng(7);
  int trapped = 0, won = 0;
  for (int deal = 0; deal < 25; ++deal) {
    const ConfigPB::LevelData level = RandomDeal(DealSpec{3, 3, 1, deal % 2 == 1, false}, rng);
    const LevelBoard board = LevelBoard::FromLevel(level, 3);
    const SolveResult fewest = SolveFewest(board);
    if (fewest.status != SolveStatus::Optimal) continue;
    const int par = static_cast<int>(fewest.moves.size());
    options.seed = static_cast<uint64_t>(deal + 1);
    const NoviceMeasure m = MeasureNovice(board, par, options);
    EXPECT_EQ(m.tries, 40);
    EXPECT_EQ(m.undecided, 0);
    int wins = 0, dead = 0;
    for (int k = 0; k < options.tries; ++k) {
      const NoviceTry run = PlayNovice(board, 3 * par, NoviceTrySeed(options.seed, k));
      EXPECT_LE(run.moves, 3 * par);
      if (run.won) {
        ++wins;
        EXPECT_TRUE(run.last.IsWon());
      } else {
        dead += !Winnable(run.last);
      }
    }
    EXPECT_EQ(m.wins, wins) << "deal " << deal;
    EXPECT_EQ(m.deadEnds, dead) << "deal " << deal;
    trapped += m.deadEnds > 0;
    won += m.wins > 0;
  }
  // The fixture shows both kinds of outcome, or it checks nothing.
  EXPECT_GT(trapped, 0);
  EXPECT_GT(won, 0);
}

TEST(LevelNovice, TheTutorialsFirstLevelIsAlwaysWon) {
  ConfigPB::LevelData level;
  ASSERT_TRUE(TutorialLevel(1, &level));
  const NoviceMeasure m = MeasureNovice(LevelBoard::FromLevel(level, 4), 1);
  EXPECT_EQ(m.tries, 100);
  EXPECT_EQ(m.wins, 100);
  EXPECT_EQ(m.deadEnds, 0);
}

}  // namespace
