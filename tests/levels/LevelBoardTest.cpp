// The move rules as the solver, the novice and the game's board play them.
#include <gtest/gtest.h>

#include "levels/LevelBoard.h"
#include "levels/LevelReader.h"

using namespace levels;

namespace {

using Sticks = std::vector<std::vector<int32_t>>;

// Stick lists run from bottom to top, so [1,2,0,0] holds two nuts with colour 2 on top, and its
// two zeros are free slots that still count towards the height of 4. A stick without nuts reports
// a top colour of -1.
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
  // With no colour to match on an empty stick, only room limits the move: the run of three 2s fits
  // into four slots, and the 1 beneath it becomes the new top.
  EXPECT_EQ(board.Apply(0, 1), 3);
  EXPECT_EQ(board.Stick(1).nuts.size(), 3u);
  EXPECT_EQ(board.Stick(0).topColor, 1);
}

TEST(LevelBoard, ARunOfThreeOntoOneFreeSlotMovesOne) {
  LevelBoard board(4, Sticks{{1, 2, 2, 2}, {1, 1, 2}}, false);
  // The count is the smaller of the run and the room: stick 0 offers three 2s, stick 1 holds three
  // nuts of four, so one moves and two stay behind as the new run.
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
  // Stick 0 has two free slots here, so the refusal comes from the colours alone: a 1 may not go
  // onto a 2.
  EXPECT_EQ(board.MoveCount(2, 0), 0);
  // An index past the last stick counts as a refused move and gives 0.
  EXPECT_EQ(board.MoveCount(0, 9), 0);
}

TEST(LevelBoard, AnEmptySourceMovesNothing) {
  LevelBoard board(4, Sticks{{}, {1}}, false);
  EXPECT_EQ(board.MoveCount(0, 1), 0);
  EXPECT_EQ(board.Apply(0, 1), 0);
}

TEST(LevelBoard, AFinishedStickCanNeitherGiveNorTake) {
  LevelBoard board(3, Sticks{{1, 1}, {2, 1}, {}, {2, 2}}, false);
  // The 1 from stick 1 fills stick 0 to three equal nuts. Finishing is a result of a move
  // arriving, which is why the board has to be played into this state and cannot simply be dealt
  // so.
  ASSERT_EQ(board.Apply(1, 0), 1);
  EXPECT_TRUE(board.Stick(0).finished);
  // Stick 2 is empty and would take any colour, so the finished state of the source is what
  // refuses this move.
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
  // Both nuts arrive together and fill stick 1, which finishes it. Stick 0 is left empty, so the
  // same two nuts that did not count as won where they were dealt now win the board.
  board.Apply(0, 1);
  EXPECT_TRUE(board.Stick(1).finished);
  EXPECT_TRUE(board.IsWon());
}

TEST(LevelBoard, MaskHiddenNutsEndTheTopRunUntilTheyBecomeTheTop) {
  LevelBoard board(4, Sticks{{2, 1, 1, 1}, {}}, true);
  EXPECT_TRUE(board.Stick(0).nuts[2].hidden);
  EXPECT_FALSE(board.Stick(0).nuts[3].hidden);  // the build shows each stick's top nut
  // Three 1s lie on top, but the two lower ones are hidden, so the run that can be lifted is a
  // single nut.
  EXPECT_EQ(board.Stick(0).topCount, 1);
  EXPECT_EQ(board.Apply(0, 1), 1);
  EXPECT_FALSE(board.Stick(0).nuts[2].hidden);  // uncovered when it became the top
  EXPECT_TRUE(board.Stick(0).nuts[1].hidden);
  EXPECT_EQ(board.Stick(0).topCount, 1);
  EXPECT_EQ(board.Apply(1, 0), 1);  // back: the uncovered nut stays shown, and the run is two
  // Nuts 2 and 3 are now both shown and of colour 1. Nut 1 has the same colour but is still
  // hidden, so the run stops at two.
  EXPECT_EQ(board.Stick(0).topCount, 2);
  EXPECT_FALSE(board.Stick(0).nuts[2].hidden);
}

TEST(LevelBoard, MaskStickFullOfOneColourIsNotFinishedWhileNutsAreHidden) {
  LevelBoard board(3, Sticks{{1, 1}, {1}, {}}, true);
  ASSERT_EQ(board.Apply(1, 0), 1);
  EXPECT_EQ(board.Stick(0).nuts.size(), 3u);
  // The arriving nut lies on the one shown since the build, and the bottom nut is still hidden.
  // The run of two falls short of the height of 3, so the stick does not finish although it is
  // full of 1s.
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
  // Stick 1's run of two 2s meets one free slot. The move rule allows a part of the run, while the
  // stuck test asks for room for the whole of it, so the two can disagree on the same board.
  EXPECT_EQ(stuck.MoveCount(1, 0), 1);
  // No equal tops at all.
  EXPECT_FALSE(LevelBoard(2, Sticks{{1, 2}, {2, 1}}, false).CanContinue());
}

TEST(LevelBoard, WonWhenEveryStickIsFinishedOrEmpty) {
  LevelBoard board(2, Sticks{{1, 2}, {2}, {1}}, false);
  EXPECT_FALSE(board.IsWon());
  ASSERT_EQ(board.Apply(0, 1), 1);
  EXPECT_FALSE(board.IsWon());
  // The first move took the 2 off stick 0 and finished stick 1. This one takes the remaining 1,
  // finishing stick 2 and leaving stick 0 empty, which also leaves no legal move.
  ASSERT_EQ(board.Apply(0, 2), 1);
  EXPECT_TRUE(board.IsWon());
  EXPECT_TRUE(board.LegalMoves().empty());
}

}  // namespace

namespace {

// The game's play: a move's stages, the level build, undo and the extra stick.

TEST(LevelBoardPlay, AMoveChangesTheListsAndTopRunsAtOnceAndTheFinishedStateWhenItLands) {
  LevelBoard board(4, Sticks{{2, 1, 1, 1}, {1}}, false);
  // A count of 0 asks the rules how many nuts go. StartMove changes both lists at once and marks
  // both sticks as moving; ReleaseSource, ReleaseTarget and EndMove then close the move in stages.
  ASSERT_EQ(board.StartMove(0, 1, 0), 3);
  EXPECT_EQ(board.Stick(0).nuts.size(), 1u);
  EXPECT_EQ(board.Stick(1).nuts.size(), 4u);
  EXPECT_TRUE(board.Stick(0).moving && board.Stick(1).moving);
  EXPECT_EQ(board.Stick(0).topColor, 2);  // the next tap is decided on the board the move leaves
  EXPECT_EQ(board.Stick(1).topCount, 4);
  EXPECT_TRUE(board.Touchable(0)) << "a moving source takes the next tap";
  EXPECT_FALSE(board.Touchable(1)) << "finished once its nuts land";
  EXPECT_FALSE(board.WinsWhenLanded(1));  // stick 0 still holds a nut of another colour

  EXPECT_FALSE(board.ReleaseSource(0));
  EXPECT_FALSE(board.Stick(0).moving);
  EXPECT_EQ(board.Stick(0).topColor, 2);
  // Releasing the target clears its moving mark but does not finish it. That is left to EndMove,
  // so a stick can be at rest while the board is not yet settled.
  board.ReleaseTarget(1);
  EXPECT_EQ(board.Stick(1).topCount, 4);
  EXPECT_FALSE(board.Stick(1).finished) << "finished only when the move ends";
  EXPECT_FALSE(board.Settled()) << "the last nut is still landing";
  EXPECT_TRUE(board.EndMove(1));
  EXPECT_TRUE(board.Stick(1).finished);
  EXPECT_TRUE(board.Settled());
  EXPECT_FALSE(board.Touchable(1));
}

TEST(LevelBoardPlay, MovesOverlappingOnOneStickLeaveItFinishedOnlyWhenTheLastNutLands) {
  // Three sources each send a 1 to stick 3, whose height is 3. Each move on a shared target needs
  // its own ReleaseTarget and its own EndMove, and only the last EndMove reports the stick
  // finished.
  LevelBoard board(3, Sticks{{1}, {1}, {2, 1}, {}}, false);
  board.StartMove(0, 3, 0);
  EXPECT_TRUE(board.Touchable(3)) << "taken while its nut is on its way";
  board.StartMove(1, 3, 0);
  board.StartMove(2, 3, 0);
  EXPECT_FALSE(board.Touchable(3)) << "full of one colour once they land";
  EXPECT_TRUE(board.Touchable(2));
  EXPECT_EQ(board.Stick(2).topColor, 2);
  for (int from : {0, 1, 2}) board.ReleaseSource(from);
  board.ReleaseTarget(3);
  EXPECT_TRUE(board.Stick(3).moving) << "two moves still work on it";
  board.ReleaseTarget(3);
  board.ReleaseTarget(3);
  EXPECT_FALSE(board.Stick(3).moving);
  EXPECT_FALSE(board.EndMove(3));
  EXPECT_FALSE(board.EndMove(3));
  EXPECT_FALSE(board.Stick(3).finished) << "a nut is still landing";
  EXPECT_TRUE(board.EndMove(3));
  EXPECT_TRUE(board.Stick(3).finished);
  EXPECT_TRUE(board.Settled());
}

TEST(LevelBoardPlay, ThePlayersMoveTakesWhatFitsAndIsRecordedAnUndoIsTakenAsItIs) {
  // A count of 0 is a player's move, bound by colour and room and recorded. A positive count is an
  // undo: it ignores the run, so {1,2,3} gives up both 3 and 2, and it adds no record.
  struct Case {
    const char* what;
    Sticks sticks;
    int count;  // asked
    int moved;
    bool recorded;
  };
  for (const Case& c : {Case{"whole run onto an empty stick", {{1, 2, 2, 2}, {}}, 0, 3, true},
                        Case{"a run of three onto one free slot", {{1, 2, 2, 2}, {1, 1, 2}}, 0, 1, true},
                        Case{"a pair the rules refuse starts nothing", {{1, 2}, {1}}, 0, 0, false},
                        Case{"an undo of two, whatever the run", {{1, 2, 3}, {}}, 2, 2, false},
                        Case{"an undo never takes more than the stick holds", {{1}, {}}, 3, 1, false}}) {
    SCOPED_TRACE(c.what);
    LevelBoard board(4, c.sticks, false);
    EXPECT_EQ(board.StartMove(0, 1, c.count), c.moved);
    ASSERT_EQ(board.Records().size(), c.recorded ? 1u : 0u);
    if (c.recorded) {
      // The record keeps the nuts that really moved, such as 1 for a run of three onto one free
      // slot, so that an undo brings back exactly that many.
      EXPECT_EQ(board.Records().back(), (MoveRecord{0, 1, c.moved}));
    }
  }
}

// The stages of one move run to its end.
void Land(LevelBoard& board, int from, int to) {
  // The helper follows a StartMove on the same pair, whose lists have already changed; without
  // EndMove the target could not finish and the board would not settle.
  board.ReleaseSource(from);
  board.ReleaseTarget(to);
  board.EndMove(to);
}

TEST(LevelBoardPlay, UndoWaitsForTheMovesSticksThenTakesTheLatestMoveBack) {
  LevelBoard board(4, Sticks{{2, 1, 1}, {}, {3}, {}}, false);
  EXPECT_FALSE(board.PopUndo()) << "nothing to undo";
  board.StartMove(0, 1, 0);
  EXPECT_FALSE(board.PopUndo()) << "its sticks are moving";
  EXPECT_EQ(board.Records().size(), 1u) << "the record stays for a later try";
  Land(board, 0, 1);
  board.StartMove(2, 3, 0);  // a second move, on another pair
  Land(board, 2, 3);
  const std::optional<MoveRecord> last = board.PopUndo();
  ASSERT_TRUE(last);
  EXPECT_EQ(*last, (MoveRecord{2, 3, 1}));
  // PopUndo only hands over the record and drops it from the stack. The caller plays it backwards,
  // from its target to its source, with the recorded count, so that the way back is not recorded
  // as a new move.
  ASSERT_EQ(board.StartMove(last->to, last->from, last->count), 1);
  Land(board, last->to, last->from);
  const std::optional<MoveRecord> first = board.PopUndo();
  ASSERT_TRUE(first);
  board.StartMove(first->to, first->from, first->count);
  Land(board, first->to, first->from);
  EXPECT_TRUE(board.Records().empty());
  // Taking both moves back, latest first, must give the same board text as a fresh deal.
  EXPECT_EQ(board.ToString(), LevelBoard(4, Sticks{{2, 1, 1}, {}, {3}, {}}, false).ToString());
}

TEST(LevelBoardPlay, AMoveWinsWhenItsTargetWillBeFullOfOneShownColourAndEveryOtherStickIsDone) {
  struct Case {
    const char* what;
    Sticks sticks;
    bool mask;
    bool wins;
  };
  for (const Case& c : {Case{"last stick filled", {{1, 1, 1}, {1}, {}}, false, true},
                        Case{"another stick still unsorted", {{1, 1, 1}, {1}, {2}}, false, false},
                        Case{"target not full", {{1, 1}, {1}, {}}, false, false},
                        Case{"a hidden nut below the top", {{1, 1, 1}, {1}, {}}, true, false}}) {
    SCOPED_TRACE(c.what);
    LevelBoard board(4, c.sticks, c.mask);
    // Stick 1 gives its only nut to stick 0. The question is asked before the move lands, so the
    // answer has to come from the lists as the move leaves them: three 1s and one more fill the
    // height of 4.
    board.StartMove(1, 0, 0);
    EXPECT_EQ(board.WinsWhenLanded(0), c.wins);
  }
}

TEST(LevelBoardPlay, TheBuildPlacesNutsHiddenAndShowsOnlyEachTopWhenTheStickIsDone) {
  LevelBoard board(3, Sticks{}, true);
  board.AddStick();
  // While it is being built, a stick counts as moving and its nuts stay out of the top run.
  // EndBuild shows the top nut and counts the run, giving 1 here because the two 1s below remain
  // hidden.
  board.BeginBuild(0);
  for (int32_t c : {1, 1, 1}) board.PlaceNut(0, c);
  EXPECT_TRUE(board.Stick(0).moving);
  EXPECT_EQ(board.Stick(0).topColor, -1) << "counted only once the build is done";
  EXPECT_TRUE(board.AnyHidden());
  board.EndBuild(0);
  EXPECT_FALSE(board.Stick(0).moving);
  EXPECT_EQ(board.Stick(0).topCount, 1);
  EXPECT_FALSE(board.Stick(0).nuts[2].hidden);
  EXPECT_TRUE(board.Stick(0).nuts[1].hidden);
  EXPECT_FALSE(board.Stick(0).finished);
}

TEST(LevelBoardPlay, NoStickPastTheBoardsLimit) {
  // Starting one stick below the limit lets the first AddStick succeed and the second fail; the
  // refused call must leave the count unchanged.
  LevelBoard board(2, Sticks(kMaxBoardSticks - 1, Sticks::value_type{}), false);
  EXPECT_TRUE(board.AddStick());
  EXPECT_FALSE(board.HasRoomForStick());
  EXPECT_FALSE(board.AddStick());
  EXPECT_EQ(board.StickCount(), 15);
}

TEST(LevelBoardPlay, TheExtraStickIsAnEmptyStickAfterTheOthers) {
  LevelBoard board(2, Sticks{{1, 2}, {2, 1}}, false);
  // Both sticks are full with tops 2 and 1, so nothing can move until the new stick, at index 2,
  // offers room for either colour.
  ASSERT_FALSE(board.CanContinue());
  ASSERT_TRUE(board.AddStick());
  ASSERT_EQ(board.StickCount(), 3);
  EXPECT_EQ(board.Stick(2).topColor, -1);
  EXPECT_TRUE(board.CanContinue());
  EXPECT_TRUE(board.Takes(0, 2));
}

}  // namespace
