// The hint's search (the sliced fewest-move search the game and the level command ask) judged by the
// whole solver on positions that random play reaches on the shipped levels: the hinted move keeps
// the board winnable and takes exactly one move off the fewest left; a lost board is called lost.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "levels/LevelBoard.h"
#include "levels/LevelReader.h"
#include "levels/LevelSolver.h"
#include "support/SourceDir.h"

using namespace levels;

namespace {

using Sticks = std::vector<std::vector<int32_t>>;

std::string DataTable() { return testsupport::SourceDir().string() + "/assets/Assets/GamePlay/DataTable"; }

// The shipped sets as their index names them: folder, first and last level number.
std::vector<LevelIndexRow> ShippedSets() {
  std::ifstream in(DataTable() + "/LevelIndex.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<LevelIndexRow> sets = ReadLevelIndex(text.str());
  std::erase_if(sets, [](const LevelIndexRow& s) { return s.first > s.last; });
  return sets;
}

// What the hint says of a board: its search run in thin slices, as the game runs it.
struct Said {
  SolveStatus status = SolveStatus::Unknown;
  std::optional<Move> move;
  int length = 0;
};

Said Hint(SlicedSearch& search, const LevelBoard& board) {
  search.Restart(board, SearchGoal::Fewest);
  int asks = 0;
  while (!search.Run([&] { return ++asks % 50 == 0; })) {}
  return {search.Status(), search.FirstMove(), search.SolutionLength()};
}

struct Position {
  std::string where;
  LevelBoard board;
};

// Seeded random legal moves from the starts of levels drawn across every shipped set: positions
// both on the way to a win and past the last chance of one.
std::vector<Position> RandomPositions(size_t wanted) {
  std::vector<Position> out;
  const std::vector<LevelIndexRow> sets = ShippedSets();
  if (sets.empty()) return out;
  std::mt19937_64 rng(29);
  for (int tries = 0; out.size() < wanted && tries < 4 * int(wanted); ++tries) {
    const LevelIndexRow& set = sets[rng() % sets.size()];
    const int n = set.first + int(rng() % uint64_t(set.last - set.first + 1));
    const std::string path = DataTable() + "/" + set.folder + "/Lv_" + std::to_string(n) + ".txt";
    ConfigPB::LevelData level;
    int height = 0;
    std::string error;
    if (!ReadLevelFile(path, &level, &height, &error)) {
      ADD_FAILURE() << path << ": " << error;
      continue;
    }
    LevelBoard board = LevelBoard::FromLevel(level, height);
    const int walk = int(rng() % 25);
    for (int k = 0; k < walk && !board.IsWon(); ++k) {
      const std::vector<Move> moves = board.LegalMoves();
      if (moves.empty()) break;
      const Move m = moves[rng() % moves.size()];
      board.Apply(m.from, m.to);
    }
    if (board.IsWon()) continue;
    out.push_back({set.folder + "/Lv_" + std::to_string(n) + " after " + std::to_string(walk) + " random moves", board});
  }
  return out;
}

}  // namespace

TEST(LevelHint, TheHintedMoveIsTheFirstOfAFewestMoveWinOrTheBoardIsLost) {
  std::vector<Position> cases = RandomPositions(120);
  ASSERT_GE(cases.size(), 100u) << "too few positions read from " << DataTable();
  // Lost boards of their own, so that the dead-end column is never empty, whatever the sets hold.
  cases.push_back({"no move at all", LevelBoard(2, Sticks{{1, 2}, {2, 1}}, false)});
  cases.push_back({"moves that all lead nowhere", LevelBoard(3, Sticks{{1, 2, 1}, {2, 1, 2}, {1, 2}}, false)});
  // Hidden colours: the hint plays with what the level file says is under each nut.
  cases.push_back({"hidden nuts", LevelBoard(2, Sticks{{1, 2}, {2, 1}, {}}, true)});

  SlicedSearch search(cases.front().board);
  int judged = 0, lost = 0;
  for (const Position& c : cases) {
    SCOPED_TRACE(c.where + "\n" + c.board.ToString());
    const SolveResult judge = SolveFewest(c.board);
    if (judge.status != SolveStatus::Optimal && judge.status != SolveStatus::Unsolvable) continue;  // unproven
    ++judged;
    const Said said = Hint(search, c.board);
    if (judge.status == SolveStatus::Unsolvable) {
      ++lost;
      EXPECT_EQ(said.status, SolveStatus::Unsolvable) << "a lost board must be called a dead end";
      EXPECT_FALSE(said.move.has_value());
      continue;
    }
    ASSERT_EQ(said.status, SolveStatus::Optimal);
    ASSERT_TRUE(said.move.has_value());
    EXPECT_EQ(size_t(said.length), judge.moves.size()) << "the moves left after the hint are not the fewest";
    LevelBoard after = c.board;
    ASSERT_GT(after.Apply(said.move->from, said.move->to), 0) << "the hinted move is refused by the rules";
    const SolveResult left = SolveFewest(after);
    ASSERT_EQ(left.status, SolveStatus::Optimal) << "the hinted move lost the board";
    EXPECT_EQ(left.moves.size() + 1, judge.moves.size()) << "the hinted move does not bring the win one move nearer";
  }
  EXPECT_GE(judged, 100);
  EXPECT_GE(lost, 2);
}
