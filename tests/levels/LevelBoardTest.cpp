// The move rules as the solver and the autoplay see them.
#include <gtest/gtest.h>

#include "LevelBoard.h"
#include "LevelReader.h"

using namespace levels;

namespace {

using Sticks = std::vector<std::vector<int32_t>>;

TEST(LevelBoard, FileZerosMakeNoNutsAndTheHeightIsTheCapacity) {
  ConfigPB::LevelData level;
  int height = 0;
  ASSERT_TRUE(ReadLevelText(R"({"data":[{"stick":[1,2,0,0]},{"stick":[2,1,1,2]},{"stick":[0,0,0,0]}]})",
                            &level, &height, nullptr));
  const LevelBoard board = LevelBoard::FromLevel(level, height);
  ASSERT_EQ(board.StickCount(), 3);
  EXPECT_EQ(board.Height(), 4);
  EXPECT_EQ(board.Stick(0).nuts.size(), 2u);
  EXPECT_EQ(board.Stick(0).topColor, 2);
  EXPECT_EQ(board.Stick(2).topColor, -1);
}

TEST(LevelBoard, MoveToAnEmptyStickTakesTheWholeTopRun) {
  LevelBoard board(4, Sticks{{1, 2, 2, 2}, {}}, false);
  EXPECT_EQ(board.Stick(0).topCount, 3);
  EXPECT_EQ(board.Apply(0, 1), 3);
  EXPECT_EQ(board.Stick(1).nuts.size(), 3u);
  EXPECT_EQ(board.Stick(0).topColor, 1);
}

TEST(LevelBoard, ARunOfThreeOntoOneFreeSlotMovesOne) {
  LevelBoard board(4, Sticks{{1, 2, 2, 2}, {1, 1, 2}}, false);
  EXPECT_EQ(board.MoveCount(0, 1), 1);
  EXPECT_EQ(board.Apply(0, 1), 1);
  EXPECT_EQ(board.Stick(0).topCount, 2);
}

TEST(LevelBoard, FullOrOtherColouredTargetsAreRefused) {
  LevelBoard board(4, Sticks{{1, 2}, {2, 1, 2, 1}, {2, 1}, {1, 1, 1, 2}}, false);
  EXPECT_EQ(board.MoveCount(0, 1), 0);  // full
  EXPECT_EQ(board.MoveCount(0, 2), 0);  // topped by 1
  EXPECT_EQ(board.MoveCount(0, 0), 0);  // itself
  EXPECT_EQ(board.MoveCount(0, 3), 0);  // full, although the colours match
  EXPECT_EQ(board.MoveCount(2, 0), 0);
  EXPECT_EQ(board.MoveCount(0, 9), 0);
}

TEST(LevelBoard, AnEmptySourceMovesNothing) {
  LevelBoard board(4, Sticks{{}, {1}}, false);
  EXPECT_EQ(board.MoveCount(0, 1), 0);
  EXPECT_EQ(board.Apply(0, 1), 0);
}

TEST(LevelBoard, AFinishedStickCanNeitherGiveNorTake) {
  LevelBoard board(3, Sticks{{1, 1}, {2, 1}, {}, {2, 2}}, false);
  ASSERT_EQ(board.Apply(1, 0), 1);
  EXPECT_TRUE(board.Stick(0).finished);
  EXPECT_EQ(board.MoveCount(0, 2), 0);  // the finished stick cannot be lifted
  // A stick topped by the finished colour with room elsewhere still cannot put it onto the finished one.
  LevelBoard other(3, Sticks{{1, 1}, {2, 1}, {1}, {2, 2}}, false);
  ASSERT_EQ(other.Apply(1, 0), 1);
  EXPECT_EQ(other.MoveCount(2, 0), 0);
}

TEST(LevelBoard, AStickThatStartsFullOfOneColourIsNotFinished) {
  LevelBoard board(2, Sticks{{1, 1}, {}}, false);
  EXPECT_FALSE(board.Stick(0).finished);
  EXPECT_FALSE(board.IsWon());
  EXPECT_EQ(board.MoveCount(0, 1), 2);  // it can be selected and moved
  board.Apply(0, 1);
  EXPECT_TRUE(board.Stick(1).finished);
  EXPECT_TRUE(board.IsWon());
}

TEST(LevelBoard, MaskHiddenNutsEndTheTopRunUntilTheyBecomeTheTop) {
  LevelBoard board(4, Sticks{{2, 1, 1, 1}, {}}, true);
  EXPECT_TRUE(board.Stick(0).nuts[2].hidden);
  EXPECT_FALSE(board.Stick(0).nuts[3].hidden);  // the build shows each stick's top nut
  EXPECT_EQ(board.Stick(0).topCount, 1);
  EXPECT_EQ(board.Apply(0, 1), 1);
  EXPECT_FALSE(board.Stick(0).nuts[2].hidden);  // uncovered when it became the top
  EXPECT_TRUE(board.Stick(0).nuts[1].hidden);
  EXPECT_EQ(board.Stick(0).topCount, 1);
  EXPECT_EQ(board.Apply(1, 0), 1);  // back: the uncovered nut stays shown, and the run is two
  EXPECT_EQ(board.Stick(0).topCount, 2);
  EXPECT_FALSE(board.Stick(0).nuts[2].hidden);
}

TEST(LevelBoard, MaskStickFullOfOneColourIsNotFinishedWhileNutsAreHidden) {
  LevelBoard board(3, Sticks{{1, 1}, {1}, {}}, true);
  ASSERT_EQ(board.Apply(1, 0), 1);
  EXPECT_EQ(board.Stick(0).nuts.size(), 3u);
  EXPECT_EQ(board.Stick(0).topCount, 2);
  EXPECT_FALSE(board.Stick(0).finished);
  EXPECT_FALSE(board.IsWon());
}

TEST(LevelBoard, StuckTestFollowsTheGame) {
  // An empty stick: never stuck.
  EXPECT_TRUE(LevelBoard(2, Sticks{{1, 2}, {}}, false).CanContinue());
  // Equal tops where one whole run fits.
  EXPECT_TRUE(LevelBoard(3, Sticks{{1, 2}, {2, 1, 2}, {1, 1, 2}}, false).CanContinue());
  // Equal tops, but each run is longer than the other's room: stuck, though a part move is legal.
  const LevelBoard stuck(4, Sticks{{1, 2, 2}, {1, 1, 2, 2}}, false);
  EXPECT_FALSE(stuck.CanContinue());
  EXPECT_EQ(stuck.MoveCount(1, 0), 1);
  // No equal tops at all.
  EXPECT_FALSE(LevelBoard(2, Sticks{{1, 2}, {2, 1}}, false).CanContinue());
}

TEST(LevelBoard, WonWhenEveryStickIsFinishedOrEmpty) {
  LevelBoard board(2, Sticks{{1, 2}, {2}, {1}}, false);
  EXPECT_FALSE(board.IsWon());
  ASSERT_EQ(board.Apply(0, 1), 1);
  EXPECT_FALSE(board.IsWon());
  ASSERT_EQ(board.Apply(0, 2), 1);
  EXPECT_TRUE(board.IsWon());
  EXPECT_TRUE(board.LegalMoves().empty());
}

}  // namespace

namespace {

TEST(LevelBoard, FromStateKeepsHiddenNutsAndFinishedSticks) {
  using levels::BoardStick;
  using levels::Nut;
  std::vector<BoardStick> sticks(3);
  sticks[0].nuts = {Nut{1, true}, Nut{1, true}, Nut{2, false}};
  sticks[1].nuts = {Nut{2, false}, Nut{2, false}, Nut{2, false}};
  sticks[1].finished = true;
  sticks[2].nuts = {Nut{1, false}};
  const levels::LevelBoard board = levels::LevelBoard::FromState(3, sticks, true);
  EXPECT_EQ(board.Stick(0).topColor, 2);
  EXPECT_EQ(board.Stick(0).topCount, 1);
  EXPECT_TRUE(board.Stick(0).nuts[1].hidden);
  EXPECT_TRUE(board.Stick(1).finished);
  EXPECT_EQ(board.MoveCount(0, 1), 0);  // finished target
  EXPECT_EQ(board.MoveCount(2, 0), 0);  // other colour on top
}

}  // namespace
