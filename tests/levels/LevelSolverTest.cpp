// The solver against the rules: fewest moves checked by plain breadth-first search on small boards,
// every solution replayed through LevelBoard, unsolvable boards reported so.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

#include "levels/LevelBoard.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelSolver.h"

using namespace levels;

namespace {

using Sticks = std::vector<std::vector<int32_t>>;

// A random deal of `colors` colours of `height` nuts with `empties` empty sticks.
LevelBoard DealtBoard(std::mt19937_64& rng, int colors, int height, int empties) {
  DealSpec spec;
  spec.colors = colors;
  spec.height = height;
  spec.empties = empties;
  return LevelBoard::FromLevel(RandomDeal(spec, rng), height);
}

// Fewest moves by breadth-first search over boards in their own stick order; -1 when none wins.
int BreadthFirst(const LevelBoard& start, size_t limit = 400'000) {
  if (start.IsWon()) return 0;
  std::set<std::string> seen{start.ToString()};
  std::deque<std::pair<LevelBoard, int>> queue{{start, 0}};
  while (!queue.empty()) {
    auto [board, depth] = queue.front();
    queue.pop_front();
    for (const Move& m : board.LegalMoves()) {
      LevelBoard next = board;
      next.Apply(m.from, m.to);
      if (next.IsWon()) return depth + 1;
      if (seen.insert(next.ToString()).second) queue.emplace_back(next, depth + 1);
      if (seen.size() > limit) return -2;
    }
  }
  return -1;
}

TEST(LevelSolver, TutorialLevelOneIsOneMove) {
  ConfigPB::LevelData level;
  ASSERT_TRUE(TutorialLevel(1, &level));
  const LevelBoard board = LevelBoard::FromLevel(level, 4);
  const SolveResult r = SolveFewest(board);
  ASSERT_EQ(r.status, SolveStatus::Optimal);
  EXPECT_EQ(r.moves.size(), 1u);
  EXPECT_TRUE(ReplayWins(board, r.moves));
}

TEST(LevelSolver, AnEmptyBoardIsWonInNoMoves) {
  const SolveResult r = SolveFewest(LevelBoard(4, Sticks{{}, {}}, false));
  EXPECT_EQ(r.status, SolveStatus::Optimal);
  EXPECT_TRUE(r.moves.empty());
}

TEST(LevelSolver, ReportsUnsolvableBoards) {
  // No empty stick and no equal tops: no move at all.
  EXPECT_EQ(SolveFewest(LevelBoard(2, Sticks{{1, 2}, {2, 1}}, false)).status, SolveStatus::Unsolvable);
  EXPECT_EQ(SolveAny(LevelBoard(2, Sticks{{1, 2}, {2, 1}}, false)).status, SolveStatus::Unsolvable);
  // A colour that is not a multiple of the height can never fill a stick.
  const SolveResult r = SolveFewest(LevelBoard(3, Sticks{{1, 1}, {}}, false));
  EXPECT_EQ(r.status, SolveStatus::Unsolvable);
  EXPECT_FALSE(r.reason.empty());
}

TEST(LevelSolver, AStickFullOfOneColourMustStillBeMovedToFinish) {
  // It counts as finished only once a move ends on it: one move to the empty stick.
  const LevelBoard board(2, Sticks{{1, 1}, {}}, false);
  const SolveResult r = SolveFewest(board);
  ASSERT_EQ(r.status, SolveStatus::Optimal);
  EXPECT_EQ(r.moves.size(), 1u);
}

TEST(LevelSolver, RefusesBoardsBeyondItsEncoding) {
  Sticks sticks(17, std::vector<int32_t>{1});
  EXPECT_EQ(SolveFewest(LevelBoard(17, sticks, false)).status, SolveStatus::Invalid);
}

TEST(LevelSolver, FewestMovesMatchBreadthFirstSearchOnSmallDeals) {
  std::mt19937_64 rng(7);
  int compared = 0;
  for (int i = 0; i < 160; ++i) {
    DealSpec spec;
    spec.colors = 2 + i % 3;
    spec.height = 3 + i % 2;
    spec.empties = 1 + (i / 3) % 2;
    spec.loose = i % 4 == 1;
    spec.mask = i % 5 >= 3;
    const LevelBoard board = LevelBoard::FromLevel(RandomDeal(spec, rng), spec.height);
    const int expected = BreadthFirst(board);
    if (expected == -2) continue;
    ++compared;
    const SolveResult r = SolveFewest(board);
    if (expected < 0) {
      EXPECT_EQ(r.status, SolveStatus::Unsolvable) << board.ToString();
      continue;
    }
    ASSERT_EQ(r.status, SolveStatus::Optimal) << board.ToString();
    EXPECT_EQ(static_cast<int>(r.moves.size()), expected) << board.ToString();
    EXPECT_LE(LowerBound(board), expected) << board.ToString();
    std::string error;
    EXPECT_TRUE(ReplayWins(board, r.moves, &error)) << error;
    const SolveResult any = SolveAny(board);
    ASSERT_TRUE(any.Solvable());
    EXPECT_TRUE(ReplayWins(board, any.moves, &error)) << error;
  }
  EXPECT_GT(compared, 120);
}

TEST(LevelSolver, ClassicHardDealsAreSolvedAndEverySolutionReplays) {
  // The benchmark's deals: 12 colours of 4 with 2 empty sticks. A few in a thousand are unsolvable;
  // those must be proven so, the others solved with the fewest moves.
  std::mt19937_64 rng(20261222);
  int solved = 0, unsolvable = 0;
  for (int i = 0; i < 200; ++i) {
    const LevelBoard board = DealtBoard(rng, 12, 4, 2);
    const SolveResult r = SolveFewest(board);
    if (r.status == SolveStatus::Unsolvable) {
      ++unsolvable;
      EXPECT_FALSE(SolveAny(board).Solvable());
      continue;
    }
    ASSERT_EQ(r.status, SolveStatus::Optimal) << board.ToString();
    EXPECT_GE(static_cast<int>(r.moves.size()), LowerBound(board));
    std::string error;
    EXPECT_TRUE(ReplayWins(board, r.moves, &error)) << error << "\n" << board.ToString();
    ++solved;
  }
  EXPECT_GE(solved, 190);
  EXPECT_LE(unsolvable, 10);
}

TEST(LevelSolver, BudgetSpentGivesBestFoundAndABound) {
  std::mt19937_64 rng(3);
  const LevelBoard board = DealtBoard(rng, 12, 6, 2);
  SolveOptions tiny;
  tiny.maxStates = 50;
  const SolveResult r = SolveFewest(board, tiny);
  if (r.status == SolveStatus::Found) {
    EXPECT_GE(static_cast<int>(r.moves.size()), r.lowerBound);
    EXPECT_TRUE(ReplayWins(board, r.moves));
  } else {
    EXPECT_EQ(r.status, SolveStatus::Unknown);
  }
  EXPECT_GE(r.lowerBound, LowerBound(board));
}

TEST(LevelSolver, ReplayNamesTheRefusedMove) {
  std::string error;
  EXPECT_FALSE(ReplayWins(LevelBoard(2, Sticks{{1, 2}, {2, 1}, {}}, false), {{0, 1}}, &error));
  EXPECT_NE(error.find("0>1"), std::string::npos);
  EXPECT_FALSE(ReplayWins(LevelBoard(2, Sticks{{1, 2}, {2, 1}, {}}, false), {{0, 2}}, &error));
  EXPECT_NE(error.find("do not win"), std::string::npos);
}

}  // namespace

// The sliced search must end where one uninterrupted search does, however thinly it is sliced, and a
// slice must stop at the first expansion after its caller says so.
TEST(SlicedSearch, EndsLikeTheWholeSearchAndPausesWhenAsked) {
  struct Case {
    const char* what;
    LevelBoard board;
  };
  std::mt19937_64 rng(7);
  DealSpec spec;
  spec.colors = 6;
  spec.height = 4;
  spec.empties = 1;
  const Case cases[] = {
      {"no move at all", LevelBoard(2, Sticks{{1, 2}, {2, 1}}, false)},
      {"already won", LevelBoard(2, Sticks{{1, 1}, {}}, false)},
      {"one move from a win", LevelBoard(2, Sticks{{1, 2}, {2}, {1}}, false)},
      {"a few moves that all lead nowhere", LevelBoard(3, Sticks{{1, 2, 1}, {2, 1, 2}, {1, 2}}, false)},
      {"a dealt board", LevelBoard::FromLevel(RandomDeal(spec, rng), 4)},
      {"a board over the stick limit", LevelBoard(1, Sticks(17, std::vector<int32_t>{}), false)},
  };
  for (const Case& c : cases) {
    for (const SearchGoal goal : {SearchGoal::Any, SearchGoal::Fewest}) {
      const SolveResult wholeResult = goal == SearchGoal::Any ? SolveAny(c.board) : SolveFewest(c.board);
      const SolveStatus whole = wholeResult.status;
      for (int every : {1, 3}) {
        SlicedSearch search(c.board, {}, goal);
        int asks = 0, slices = 0;
        uint64_t expandedAtAsk = 0;
        bool overran = false;
        while (!search.Run([&] {
          overran |= search.StatesExplored() > expandedAtAsk + 1;
          expandedAtAsk = search.StatesExplored();
          return ++asks % every == 0;
        })) {
          ++slices;
          ASSERT_LT(slices, 1'000'000) << c.what;
          overran |= search.StatesExplored() != expandedAtAsk;
        }
        EXPECT_TRUE(search.Done()) << c.what;
        EXPECT_EQ(search.Status(), whole) << c.what << ", a stop every " << every << " asks";
        EXPECT_FALSE(overran) << c.what << ": a slice ran past its stop";
        if (goal == SearchGoal::Fewest && whole == SolveStatus::Optimal) {
          EXPECT_EQ(size_t(search.SolutionLength()), wholeResult.moves.size()) << c.what;
          EXPECT_EQ(search.FirstMove().has_value(), !wholeResult.moves.empty()) << c.what;
        }
      }
    }
  }
}

// One search object restarted board after board (as the game does after every move: positions
// that share most of their futures) ends each exactly as a fresh search would: nothing of the boards
// before it is left in its tables.
TEST(SlicedSearch, ARestartedSearchEndsEachBoardAsAFreshOne) {
  std::mt19937_64 rng(5);
  LevelBoard game = DealtBoard(rng, 6, 4, 2);
  const SolveResult plan = SolveAny(game);
  ASSERT_TRUE(plan.Solvable());
  std::vector<LevelBoard> boards{game};
  for (const Move& m : plan.moves) {
    ASSERT_GT(game.Apply(m.from, m.to), 0);
    boards.push_back(game);
  }
  boards.insert(boards.begin() + 2, LevelBoard(3, Sticks{{1, 2, 1}, {2, 1, 2}, {1, 2}}, false));  // a dead end
  boards.insert(boards.begin() + 4, LevelBoard(2, Sticks{{1, 1}, {}}, false));                     // settled at once
  boards.push_back(boards[1]);  // an early position again, after later ones
  SlicedSearch reused(boards.front());
  for (size_t i = 0; i < boards.size(); ++i) {
    SCOPED_TRACE("board " + std::to_string(i));
    if (i > 0) reused.Restart(boards[i]);
    int asks = 0;
    while (!reused.Run([&] { return ++asks % 7 == 0; })) {}
    SlicedSearch fresh(boards[i]);
    fresh.Run([] { return false; });
    EXPECT_EQ(reused.Status(), fresh.Status());
    EXPECT_EQ(reused.StatesExplored(), fresh.StatesExplored());
    EXPECT_EQ(reused.StatesStored(), fresh.StatesStored());
  }
}

TEST(SlicedSearch, GivesUpSilentlyWhenItsBudgetRunsOut) {
  std::mt19937_64 rng(11);
  const LevelBoard board = DealtBoard(rng, 12, 4, 2);
  SolveOptions tiny;
  tiny.maxStates = 10;
  SlicedSearch search(board, tiny);
  EXPECT_TRUE(search.Run([] { return false; }));
  EXPECT_EQ(search.Status(), SolveStatus::Unknown);
  EXPECT_EQ(SolveAny(board, tiny).status, SolveStatus::Unknown);
}
