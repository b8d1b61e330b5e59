// The board played with keys: the focus over the sticks and its ring, the press as a tap, Back,
// the playing screen's buttons behind their keys, keys refused under pause, and a level won with
// keys alone.
#include <string>
#include <vector>

#include "LevelPlayingTest.h"
#include "game/ui/KeyBindings.h"

using namespace playing;

namespace {

engine::KeyPress Press(engine::Key key, bool shift = false, bool ctrl = false) {
    engine::KeyPress p;
    p.key = key;
    p.shift = shift;
    p.ctrl = ctrl;
    return p;
}
// Letters go through CharKey with shift left false, so Char('D') differs from Char('d') only in
// the character handed over. Ctrl is the one modifier a caller can add.
engine::KeyPress Char(char c, bool ctrl = false) { return Press(engine::CharKey(c), false, ctrl); }

// The press is only queued here and the board takes it when a frame runs, so its state may be read
// only after this returns. The test of several presses in one frame queues its keys directly,
// because this helper would put frames between them.
void Hit(GameHarness& game, const engine::KeyPress& press) {
    game.rt().input().QueueKey(press);
    game.Frames(2);
}
void Keys(GameHarness& game, const std::vector<engine::KeyPress>& presses) {
    for (const auto& p : presses) Hit(game, p);
}

// The instance is asked for on each call, so no test holds a board pointer across a load. In
// Board()->Board() the first call is this helper and the second is the manager's own method.
LevelPlayMgr* Board() { return LevelPlayMgr::Instance(); }

// The sticks whose ring shows.
std::vector<int> Ringed() {
    // The whole list is returned rather than a yes or no, so comparing it with one index checks
    // both that the focused stick has its ring and that no other stick has one.
    std::vector<int> out;
    for (int i = 0; i < int(Board()->listStickBev.size()); ++i)
        if (Board()->StickAt(i)->FocusShown()) out.push_back(i);
    return out;
}

// This tells only whether the pause screen is shown. The board's own bPause is a separate flag,
// which is also set under the prop popup while no pause screen is asked for.
bool Paused() { return UIMgr::Instance()->IsShow("UIPause"); }

// The focus moved from stick 0 to a stick by keys alone: digits up to 10 sticks, else steps.
void FocusByKeys(GameHarness& game, int to) {
    const int n = int(Board()->listStickBev.size());
    if (n <= 10) {
        // Indices 0 to 8 are typed as '1' to '9', and index 9 as '0': for stick 3 the key is '4'.
        // That gives one key to each stick of a board of up to ten.
        Hit(game, Char(char(to < 9 ? '1' + to : '0')));
        return;
    }
    // Right wraps from the last stick to the first, so n steps are enough from wherever the focus
    // stands. The bound ends the loop if the focus never arrives, and the check after it then
    // reports that. If the focus is already there, no key is sent.
    for (int k = 0; k < n && Board()->focusStickIndex != to; ++k) Hit(game, Press(engine::Key::Right));
    EXPECT_EQ(Board()->focusStickIndex, to);
}

}  // namespace

// Level 6: five sticks in two rows, 0 1 2 in front (x -1.4, 0, 1.4) and 3 4 behind (x -0.7, 0.7).
TEST(BoardKeys, FocusMovesWrapsChangesRowsAndJumpsByDigit) {
    using engine::Key;
    // The keys are played from stick 0, and focus is the index expected after the last of them.
    struct Case {
        const char* name;
        std::vector<engine::KeyPress> keys;
        int focus;
    };
    // The row cases follow from the x positions. Up from stick 2 at 1.4 finds stick 4 at distance
    // 0.7 and stick 3 at 2.1, so 4 wins. Down from stick 4 at 0.7 finds sticks 1 and 2 both 0.7
    // away, and the lower index wins. Digit 6 means index 5, which five sticks do not have.
    const Case cases[] = {
        {"right", {Press(Key::Right)}, 1},
        {"D is right", {Char('d'), Char('D')}, 2},
        {"left wraps to the last", {Press(Key::Left)}, 4},
        {"A is left", {Press(Key::Right), Char('a')}, 0},
        {"right wraps to the first", {Press(Key::Right), Press(Key::Right), Press(Key::Right), Press(Key::Right), Press(Key::Right)}, 0},
        {"up to the nearest in x behind", {Press(Key::Up)}, 3},
        {"up from the right end", {Char('3'), Press(Key::Up)}, 4},
        {"no row above the back row", {Press(Key::Up), Press(Key::Up)}, 3},
        {"down to the nearest in x, the first of a tie", {Char('5'), Press(Key::Down)}, 1},
        {"no row below the front row", {Char('2'), Press(Key::Down)}, 1},
        {"digit", {Char('4')}, 3},
        {"a digit past the last stick changes nothing", {Char('3'), Char('6')}, 2},
        {"0 is stick 10", {Char('2'), Char('0')}, 1},
    };
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_EQ(Board()->listStickBev.size(), 5u);
    EXPECT_EQ(Board()->focusStickIndex, 0) << "a board opens on stick 0";
    // This has to be checked before the loop, since the first key sent there brings the ring up
    // for the rest of the test.
    EXPECT_TRUE(Ringed().empty()) << "no ring before a key is used";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one board, so each begins by putting the focus back on stick 0. Without
        // this a case would start where the one before it ended.
        Hit(*game, Char('1'));
        ASSERT_EQ(Board()->focusStickIndex, 0);
        Keys(*game, c.keys);
        EXPECT_EQ(Board()->focusStickIndex, c.focus);
        EXPECT_EQ(Ringed(), std::vector<int>{c.focus});
        EXPECT_EQ(Board()->currSelectStickIndex, -1) << "moving the focus lifts nothing";
    }
}

TEST(BoardKeys, PressLiftsMovesAndDropsAsATapAndEscapeDropsThenPauses) {
    using engine::Key;
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    // The plan's first move is legal on the untouched board, so its from stick has a run to lift
    // and its to stick accepts it.
    const levels::Move first = plan.moves[0];

    FocusByKeys(*game, first.from);
    Hit(*game, Press(Key::Space));
    EXPECT_EQ(Board()->currSelectStickIndex, first.from) << "Space lifts the focused stick's run";
    // The focus has not moved since Space, so this second press falls on the stick already lifted.
    // Putting a run back is not a move and must leave no record to undo.
    Hit(*game, Press(Key::Enter));
    EXPECT_EQ(Board()->currSelectStickIndex, -1) << "Enter on the lifted stick drops it back";
    EXPECT_TRUE(Board()->nutMoveRecords.empty());

    Hit(*game, Press(Key::Enter));
    ASSERT_EQ(Board()->currSelectStickIndex, first.from);
    FocusByKeys(*game, first.to);
    Hit(*game, Press(Key::Space));
    EXPECT_EQ(Board()->currSelectStickIndex, -1);
    ASSERT_EQ(Board()->nutMoveRecords.size(), 1u) << "Space on another stick moves the lifted run there";
    EXPECT_EQ(Board()->Board().Records().back().from, first.from);
    EXPECT_EQ(Board()->Board().Records().back().to, first.to);
    // The moved run gets time to land before it is lifted again from its new stick.
    game->Seconds(1.5);

    // Escape: first the lifted run goes back, then pause opens; under pause the board hears nothing.
    FocusByKeys(*game, first.to);
    // The stick that has just received the run is sure to hold nuts, so this press has something
    // to lift and Escape something to drop.
    Hit(*game, Press(Key::Space));
    ASSERT_EQ(Board()->currSelectStickIndex, first.to);
    Hit(*game, Press(Key::Escape));
    EXPECT_EQ(Board()->currSelectStickIndex, -1);
    EXPECT_FALSE(Paused()) << "the first Escape only drops the run";
    Hit(*game, Press(Key::Escape));
    ASSERT_TRUE(game->StepUntil(Paused, 2.0)) << "the second opens pause";
    EXPECT_TRUE(Ringed().empty()) << "no ring under pause";
    const int focus = Board()->focusStickIndex;
    // Each key would leave a trace if the board heard it: Right and 3 in the focus, Space in the
    // selected stick, Z in the number of records and X in the number of sticks. The checks below
    // look at each of these.
    Keys(*game, {Press(Key::Right), Char('3'), Press(Key::Space), Char('z'), Char('x')});
    EXPECT_EQ(Board()->focusStickIndex, focus);
    EXPECT_EQ(Board()->currSelectStickIndex, -1);
    EXPECT_EQ(Board()->nutMoveRecords.size(), 1u);
    EXPECT_EQ(Board()->listStickBev.size(), 5u);
}

TEST(BoardKeys, PadStartPauses) {
    Booted game(SavedGame{.level = 3});
    ASSERT_TRUE(StartLevel(*game));
    Hit(*game, Press(engine::Key::PadStart));
    EXPECT_TRUE(game->StepUntil(Paused, 2.0));
}

TEST(BoardKeys, UndoExtraStickAndHintKeysPressTheScreensButtons) {
    using engine::Key;
    struct Case {
        const char* name;
        engine::KeyPress key;
    };
    Booted game(SavedGame{.level = 6, .undo = 5, .sticks = 2, .hints = 2});
    ASSERT_TRUE(StartLevel(*game));
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    for (const Case& c : {Case{"Z", Char('z')}, Case{"Ctrl+Z", Char('z', true)}, Case{"Backspace", Press(Key::Backspace)}}) {
        SCOPED_TRACE(c.name);
        // Undo brings the board back to its start, so the same planned move is legal again on
        // every pass and gives the next key something to undo.
        Move(*game, plan.moves[0].from, plan.moves[0].to);
        ASSERT_EQ(Board()->nutMoveRecords.size(), 1u);
        // The count is read anew on each pass because every undo spends one: the three keys take
        // it from 5 to 4, 3 and 2.
        const int undos = NormalDataHandler::Instance()->PropUndoCount();
        Hit(*game, c.key);
        EXPECT_TRUE(Board()->nutMoveRecords.empty());
        EXPECT_EQ(NormalDataHandler::Instance()->PropUndoCount(), undos - 1);
        game->Seconds(1.5);
    }

    Hit(*game, Char('x'));
    EXPECT_EQ(Board()->listStickBev.size(), 6u) << "X adds the extra stick";
    EXPECT_EQ(NormalDataHandler::Instance()->PropAddRowCount(), 1);

    Hit(*game, Char('h'));
    // The hint is not expected at once, so frames are run until it appears, for up to five
    // seconds. Only then is the count compared, down from 2 to 1.
    EXPECT_TRUE(game->StepUntil([] { return Board()->HintShown().has_value(); }, 5.0)) << "H asks for the hint";
    EXPECT_EQ(NormalDataHandler::Instance()->PropHintCount(), 1);

    // At no undos left the key opens the prop popup as the button does, and the board, paused
    // under it, hears no keys.
    NormalDataHandler::Instance()->AddPropUndoCount(-NormalDataHandler::Instance()->PropUndoCount());
    // The line above takes away exactly what is left, so the count is zero whatever the earlier
    // passes spent. The last undo also left no move on the board, and the popup opens all the
    // same.
    Hit(*game, Char('z'));
    EXPECT_TRUE(Shown(*game, "PopupAddItem"));
    EXPECT_TRUE(Board()->bPause);
    const int focus = Board()->focusStickIndex;
    Hit(*game, Press(Key::Right));
    EXPECT_EQ(Board()->focusStickIndex, focus);
}

TEST(BoardKeys, RestartAsksThroughTheAdFirstAndHiddenButtonsAnswerNoKey) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    const levels::SolveResult plan = Plan();
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    // The rebuild is seen through this reference, which comes up empty once the stick is
    // destroyed. StickAt(0) could not show it, since it would simply return the new first stick.
    engine::Ref<StickBev> oldFirst(Board()->StickAt(0));
    ASSERT_TRUE(AdReady(*game));
    Hit(*game, Char('r'));
    EXPECT_TRUE(oldFirst.Get()) << "nothing is rebuilt before the ad is watched";
    EXPECT_EQ(Board()->nutMoveRecords.size(), 1u);
    ASSERT_TRUE(WatchAd(*game)) << "R shows the restart's ad";
    // The new board is not ready as soon as the ad ends, so its records and focus are read only
    // after this wait.
    ASSERT_TRUE(game->StepUntil(BoardReady, 10.0));
    EXPECT_FALSE(oldFirst.Get());
    EXPECT_TRUE(Board()->nutMoveRecords.empty());
    EXPECT_EQ(Board()->focusStickIndex, 0) << "the rebuilt board opens on stick 0";
}

// The save holds five of each prop and a move is made first, so neither an empty count nor an
// empty history can explain why the keys do nothing.
TEST(BoardKeys, EarlyLevelsWithoutPropButtonsIgnoreTheirKeys) {
    Booted game(SavedGame{.level = 3, .undo = 5, .sticks = 5, .hints = 5});
    ASSERT_TRUE(StartLevel(*game));
    const levels::SolveResult plan = Plan();
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    const size_t sticks = Board()->listStickBev.size();
    Keys(*game, {Char('z'), Char('x'), Char('h')});
    EXPECT_EQ(Board()->nutMoveRecords.size(), 1u);
    EXPECT_EQ(Board()->listStickBev.size(), sticks);
    EXPECT_FALSE(Board()->HintShown().has_value());
    EXPECT_EQ(NormalDataHandler::Instance()->PropUndoCount(), 5);
}

TEST(BoardKeys, ATapHidesTheRingAndAKeyShowsItAgain) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    // The tapped stick comes from the plan, so that it has a run to lift and the tap visibly works
    // while the ring goes away.
    const int from = Plan().moves[0].from;
    Hit(*game, Press(engine::Key::Right));
    EXPECT_EQ(Ringed(), std::vector<int>{1});
    TapStick(*game, from);
    EXPECT_EQ(Board()->currSelectStickIndex, from) << "the tap works as ever";
    EXPECT_TRUE(Ringed().empty());
    EXPECT_EQ(Board()->focusStickIndex, 1) << "the focus stays where the keys left it";
    // The second tap puts the run back. Left then steps from the kept focus 1 to 0, which shows
    // that the taps did not move it.
    TapStick(*game, from);
    Hit(*game, Press(engine::Key::Left));
    EXPECT_EQ(Ringed(), std::vector<int>{0});
}

TEST(BoardKeys, ALevelIsWonWithKeysAlone) {
    using engine::Key;
    Booted game(SavedGame{.level = 3});
    ASSERT_TRUE(StartLevel(*game));
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    bool byDigit = false;
    for (const levels::Move& m : plan.moves) {
        // Half the moves reach their sticks by the arrows, half by digits.
        byDigit = !byDigit;
        // The order matters: Space on the from stick lifts the run, and Space on the to stick
        // lands it.
        for (int to : {m.from, m.to}) {
            if (byDigit) {
                // A single digit reaches only indices 0 to 8 this way, so the level used here must
                // not have more than nine sticks.
                Hit(*game, Char(char('1' + to)));
            } else {
                for (size_t k = 0; k < Board()->listStickBev.size() && Board()->focusStickIndex != to; ++k)
                    Hit(*game, Press(Key::Right));
            }
            ASSERT_EQ(Board()->focusStickIndex, to);
            Hit(*game, Press(Key::Space));
        }
        // Each move gets up to 1.6 seconds, cut short as soon as bInitViewing is set. The result
        // is left unchecked because running out of time is no failure here; whether the level is
        // won is asserted after the loop.
        game->StepUntil([] { return Board()->bInitViewing; }, 1.6);
    }
    ASSERT_TRUE(Board()->BoardWon());
    // A won board answers no key: no pause over the victory, no focus moving.
    const int focus = Board()->focusStickIndex;
    Keys(*game, {Press(Key::Escape), Press(Key::Right)});
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Board()->focusStickIndex, focus);
    EXPECT_TRUE(Ringed().empty());
    // The ignored keys must not have held up the victory either: the completion screen still has
    // to come.
    EXPECT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
}

// Keys typed faster than the frames come are taken in the order they were pressed: "4, Space, 1,
// Space" within one frame is a move from stick 4 to stick 1, not one tap on the last digit's stick.
TEST(BoardKeys, PressesOfOneFrameAreTakenInTheirOrder) {
    using engine::Key;
    Booted game(SavedGame{.level = 3});
    ASSERT_TRUE(StartLevel(*game));
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    const levels::Move m = plan.moves.front();
    // The keys are queued without Hit, which would run frames after each one. All four are
    // therefore waiting when the single frame below runs.
    for (const engine::KeyPress& p : {Char(char('1' + m.from)), Press(Key::Space), Char(char('1' + m.to)), Press(Key::Space)})
        game->rt().input().QueueKey(p);
    game->Frames(1);
    EXPECT_EQ(Board()->nutMoveRecords.size(), 1u) << "the four presses of one frame made the plan's first move";
    EXPECT_EQ(Board()->focusStickIndex, m.to);
}
