// Tap rules through real taps: selecting, dropping back, moving runs, refused and untouchable targets,
// and taps on the sticks of a move still under way.
#include "BoardFixture.h"

#include <random>

#include "game/puzzle/BoardSequences.h"
#include "support/LogCapture.h"

namespace {

// Plays small boards and taps their sticks through the camera. A board is a list of sticks, each
// listing its colours from the bottom up with 0 for a free slot. One tap lifts a stick's top nut
// and selects the stick; the next one moves the run, drops the nut back or is ignored, depending
// on the target. The board's lists change at the tap while the nuts still fly, so the cases read
// lists and selection at once, and positions and derived values after Settle or a timed step.
class TapRules : public BoardTest {};

TEST_F(TapRules, EmptyStickWithNothingSelectedDoesNothing) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}});
    int vibrations = engine::Platform::VibrationCount();
    Tap(Stick(1));
    EXPECT_EQ(mgr->currSelectStickIndex, -1);
    EXPECT_EQ(tally.pops, 0);
    EXPECT_EQ(engine::Platform::VibrationCount(), vibrations);
}

TEST_F(TapRules, SameStickTwiceLiftsThenDropsBack) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}});
    NutBev* top = Stick(0)->TopNut();
    Tap(Stick(0));
    EXPECT_EQ(mgr->currSelectStickIndex, 0);
    EXPECT_EQ(tally.pops, 1);
    // Half a second is enough for the lift to end, so the nut can be compared with its hover
    // height.
    rt->StepSeconds(0.5);
    EXPECT_NEAR(top->transform().Position().y, Stick(0)->HoverHeight(), 1e-3);
    Tap(Stick(0));
    EXPECT_EQ(mgr->currSelectStickIndex, -1);
    rt->StepSeconds(1.0);
    // The top nut of a two-nut stick sits in slot 1: 0.3 for slot 0 plus one step of 0.3864, or
    // 0.6864 above the stick's origin.
    EXPECT_NEAR(top->transform().localPosition.y, 0.3f + 0.3864f, 1e-3);
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{1, 1}));
    // Lifting and dropping back leaves no move record.
    EXPECT_TRUE(mgr->nutMoveRecords.empty());
}

TEST_F(TapRules, WholeRunMovesOntoEmptyStick) {
    Play({{2, 1, 1, 0}, {0, 0, 0, 0}, {2, 2, 2, 0}});
    Tap(Stick(0));
    Tap(Stick(1));
    // A run counts as one move however many nuts it holds; the record further down carries the
    // count of 2.
    EXPECT_EQ(tally.moves, 1);
    EXPECT_EQ(mgr->currSelectStickIndex, -1);
    // The lists change at once; the derived values wait for the sequence.
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{2}));
    EXPECT_EQ(Colours(Stick(1)), (std::vector<int>{1, 1}));
    // A move of two nuts keeps its source marked as moving until the sequence ends, unlike a
    // one-nut move.
    EXPECT_TRUE(Stick(0)->bMoving());
    Settle();
    EXPECT_EQ(Stick(0)->topColor(), 2);
    EXPECT_EQ(Stick(1)->topColor(), 1);
    EXPECT_EQ(Stick(1)->topColorCount(), 2);
    ASSERT_EQ(mgr->nutMoveRecords.size(), 1u);
    EXPECT_EQ(mgr->nutMoveRecords.back().count, 2);
    for (int slot = 0; slot < 2; ++slot) {
        NutBev* n = Stick(1)->listNutBev[size_t(slot)].Get();
        EXPECT_EQ(n->currPosY, slot);
        // A nut in flight hangs under the board manager's object, so this shows that it was handed
        // to its new stick on landing.
        EXPECT_EQ(n->gameObject()->Parent(), Stick(1)->gameObject());
        EXPECT_NEAR(n->transform().localPosition.y, 0.3f + 0.3864f * float(slot), 1e-3);
        EXPECT_NEAR(n->transform().localPosition.x, 0.0f, 1e-4);
    }
}

TEST_F(TapRules, PartialMoveRecordsTheCountThatMoved) {
    // The run on stick 0 is three nuts long but stick 1 has one free slot, so one nut moves and
    // two of colour 1 stay behind.
    Play({{2, 1, 1, 1}, {3, 3, 1, 0}, {2, 2, 3, 3}});
    Tap(Stick(0));
    Tap(Stick(1));
    Settle();
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(Colours(Stick(1)), (std::vector<int>{3, 3, 1, 1}));
    ASSERT_EQ(mgr->nutMoveRecords.size(), 1u);
    EXPECT_EQ(mgr->nutMoveRecords.back().count, 1);
    EXPECT_EQ(mgr->nutMoveRecords.back().startStickBev.Get(), Stick(0));
    EXPECT_EQ(mgr->nutMoveRecords.back().endStickBev.Get(), Stick(1));
}

TEST_F(TapRules, RefusedTargetsDropTheNutBack) {
    struct Case {
        const char* what;
        int target;
    };
    for (Case c : {Case{"full stick", 1}, Case{"other top colour", 2}}) {
        SCOPED_TRACE(c.what);
        // Stick 1 has no free slot. Stick 2 has one, but its top colour is 2 and the lifted nut is
        // 1. The board is laid afresh for each target.
        Play({{1, 1, 0}, {2, 3, 2}, {1, 2, 0}});
        Tap(Stick(0));
        Tap(Stick(c.target));
        EXPECT_EQ(mgr->currSelectStickIndex, -1);
        EXPECT_EQ(tally.moves, 0);
        Settle();
        EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{1, 1}));
        EXPECT_NEAR(Stick(0)->TopNut()->transform().localPosition.y, 0.3f + 0.3864f, 1e-3);
    }
}

TEST_F(TapRules, FinishedTargetsKeepTheSelectionMovingOnesTakeTheTap) {
    // Stick 0 is finished by the first move; stick 3 is still taking nuts when tapped.
    Play({{1, 1, 0}, {1, 0, 0}, {3, 2, 2}, {0, 0, 0}, {3, 3, 0}});
    // The single nut of stick 1 completes stick 0 as 1 1 1, full and of one colour, which makes it
    // finished.
    Tap(Stick(1));
    Tap(Stick(0));
    Settle();
    ASSERT_TRUE(Stick(0)->bEnd());
    Tap(Stick(4));
    ASSERT_EQ(mgr->currSelectStickIndex, 4);
    // A finished stick ignores the tap and the nut stays lifted, whereas a refusing one drops it.
    Tap(Stick(0));
    EXPECT_EQ(mgr->currSelectStickIndex, 4) << "finished target";
    Tap(Stick(4));  // drop back
    Tap(Stick(2));
    Tap(Stick(3));  // stick 2 and 3 now move
    Tap(Stick(4));
    ASSERT_EQ(mgr->currSelectStickIndex, 4);
    // Stick 3 now holds 2 2 and has a free slot, so colour alone refuses the 3 from stick 4, and
    // the selection is dropped.
    Tap(Stick(3));
    EXPECT_EQ(mgr->currSelectStickIndex, -1) << "a moving target refuses another colour as any other does";
    EXPECT_EQ(tally.moves, 2);
    // With nothing selected, the same stick can be lifted from although its nuts are still
    // landing.
    Tap(Stick(3));
    EXPECT_EQ(mgr->currSelectStickIndex, 3) << "moving stick";
}

// A quick player's next tap on either stick of a two-nut move still under way is taken at once,
// and the nuts end where the board holds them, on their sticks and in their slots.
TEST_F(TapRules, TapsOnTheSticksOfAMoveUnderWayAreTakenAndEveryNutEndsWhereTheBoardHoldsIt) {
    for (int tapped : {0, 1})  // the move's source, its target
        for (int delayMs : {0, 200, 400, 600}) {
            SCOPED_TRACE(std::string(tapped ? "target" : "source") + " tapped " + std::to_string(delayMs) +
                         " ms after the move");
            Play({{3, 2, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
            // Made after the board is laid, so the errors read at the end of the pass come from
            // the taps alone.
            engine::LogCapture log;
            const int moves = tally.moves;
            Tap(Stick(0));
            // The lift ends before the move is asked for, so the delay below counts from the start
            // of the move.
            rt->StepSeconds(0.5);
            Tap(Stick(1));  // 2 2 onto stick 1
            ASSERT_EQ(tally.moves, moves + 1);
            rt->StepSeconds(delayMs / 1000.0);
            Tap(Stick(tapped));
            EXPECT_EQ(mgr->currSelectStickIndex, tapped) << "the tap was dropped";
            Tap(Stick(2));
            EXPECT_EQ(tally.moves, moves + 2);
            Settle();
            // Tapping the source lifts the 3 left behind, so stick 2 ends with 3. Tapping the
            // target lifts the 2 2 that has just been sent there, and both go on to stick 2.
            EXPECT_EQ(Colours(Stick(2)), tapped ? (std::vector<int>{2, 2}) : (std::vector<int>{3}));
            EXPECT_TRUE(mgr->ViewMatchesBoard());
            EXPECT_TRUE(mgr->Board().Settled());
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < Stick(k)->NutCount(); ++j) {
                    NutBev* nut = Stick(k)->listNutBev[size_t(j)].Get();
                    EXPECT_EQ(nut->gameObject()->Parent(), Stick(k)->gameObject()) << "stick " << k << " nut " << j;
                    EXPECT_EQ(nut->currPosY, j);
                    const glm::vec3 at = nut->transform().localPosition;
                    // The length of the difference covers all three axes, so a nut left off to one
                    // side fails as well as one at the wrong height.
                    EXPECT_NEAR(glm::length(at - glm::vec3(0.0f, BoardSequences::SlotHeight(j), 0.0f)), 0.0f, 1e-3f)
                        << "stick " << k << " nut " << j;
                }
            // The streamed message is evaluated only when the check fails, so front is not called
            // on an empty list.
            EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error).front();
        }
}

// Quick taps at random on a board whose moves overlap (lifts of nuts still flying, moves onward of
// nuts still landing, drop backs), plain and hidden: once it rests, every nut is on its stick in
// its slot and the board never logged a view that differs from it.
TEST_F(TapRules, RandomQuickTapsLeaveEveryNutWhereTheBoardHoldsIt) {
    int moves = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Even seeds play the hidden board and odd ones the plain board, six of each.
        Play({{1, 2, 3, 1}, {2, 3, 1, 2}, {3, 1, 2, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 7, seed % 2 == 0);
        engine::LogCapture log;
        // The generator's sequence is fixed by the standard, so a failing seed named in the trace
        // repeats the same taps and waits.
        std::mt19937 rng(seed);
        for (int k = 0; k < 200 && !mgr->bInitViewing; ++k) {
            rt->input().QueueTap(ScreenOf(Stick(int(rng() % 5))));
            // Waits run from 16 to 192 ms, short enough for many taps to land while earlier nuts
            // are still moving.
            rt->StepSeconds(0.016 * double(1 + rng() % 12));
        }
        // The last tap may have left a nut hovering, which would not be in its slot. It is dropped
        // before the board gets time to rest.
        mgr->DropLiftedNut();
        rt->StepSeconds(3.0);
        if (mgr->bInitViewing) continue;  // won: the board is being cleared
        EXPECT_TRUE(mgr->ViewMatchesBoard());
        for (int k = 0; k < int(mgr->listStickBev.size()); ++k)
            for (int j = 0; j < Stick(k)->NutCount(); ++j) {
                NutBev* nut = Stick(k)->listNutBev[size_t(j)].Get();
                EXPECT_EQ(nut->gameObject()->Parent(), Stick(k)->gameObject()) << "stick " << k << " nut " << j;
                const glm::vec3 at = nut->transform().localPosition;
                EXPECT_NEAR(glm::length(at - glm::vec3(0.0f, BoardSequences::SlotHeight(j), 0.0f)), 0.0f, 1e-3f)
                    << "stick " << k << " nut " << j;
            }
        const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
        EXPECT_TRUE(errors.empty()) << errors.front();
        moves = tally.moves;
    }
    // Without this, taps that hardly moved anything would let the checks above pass while testing
    // little.
    EXPECT_GT(moves, 100) << "the taps made too few moves to overlap";
}

TEST_F(TapRules, TappingEmptySpaceDropsBack) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}});
    Tap(Stick(0));
    ASSERT_EQ(mgr->currSelectStickIndex, 0);
    TapAt({5.0f, 5.0f});
    EXPECT_EQ(mgr->currSelectStickIndex, -1);
    Settle();
    EXPECT_NEAR(Stick(0)->TopNut()->transform().localPosition.y, 0.3f + 0.3864f, 1e-3);
}

TEST_F(TapRules, HitOnSomethingThatIsNotAStickDoesNothing) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}});
    Tap(Stick(0));
    ASSERT_EQ(mgr->currSelectStickIndex, 0);
    // A box between the camera and stick 1 takes the ray first.
    auto* shield = engine::GameObject::Create("Shield");
    auto* box = shield->AddComponent<engine::BoxCollider>();
    box->size = glm::vec3(3.0f);
    shield->transform().SetPosition(glm::mix(camera->transform().Position(), Stick(1)->HitBox()->WorldCenter(), 0.5f));
    Tap(Stick(1));
    // A tap that hits nothing drops the nut, but one that hits a collider belonging to no stick
    // leaves the selection alone.
    EXPECT_EQ(mgr->currSelectStickIndex, 0);
    EXPECT_EQ(tally.moves, 0);
}

TEST_F(TapRules, GatesIgnoreTaps) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}});
    // Each flag is raised alone and lowered again, so every pass shows that this one flag is
    // enough to block the tap.
    for (bool* gate : {&mgr->bWaitPlay, &mgr->bPause, &mgr->bInitViewing}) {
        *gate = true;
        Tap(Stick(0));
        EXPECT_EQ(mgr->currSelectStickIndex, -1);
        *gate = false;
    }
    EXPECT_EQ(tally.pops, 0);
}

TEST_F(TapRules, HintMarkersOnEarlyLevels) {
    // Full, same top colour, empty, and a stick that refuses the lifted nut.
    Play({{1, 1, 0}, {2, 2, 2}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}}, 3);
    Tap(Stick(0));
    // All lit markers are joined into one string, so a stick showing two of them would not match a
    // single letter.
    auto shown = [&](int i) {
        StickBev* s = Stick(i);
        std::string out;
        if (s->goX->ActiveSelf()) out += "X";
        if (s->goY->ActiveSelf()) out += "Y";
        if (s->goFull->ActiveSelf()) out += "F";
        return out;
    };
    EXPECT_EQ(shown(0), "");
    EXPECT_EQ(shown(1), "F");
    EXPECT_EQ(shown(2), "Y");
    EXPECT_EQ(shown(3), "Y");
    EXPECT_EQ(shown(4), "X");
    // Completing the move clears the markers on all five sticks, not just on the target.
    Tap(Stick(3));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shown(i), "") << i;
}

TEST_F(TapRules, NoHintMarkersFromLevelFive) {
    Play({{1, 1, 0}, {2, 2, 2}, {0, 0, 0}, {1, 0, 0}}, 5);
    // The same kinds of target as on level 3 are present: stick 1 is full and stick 2 is empty,
    // which would show F and Y there.
    Tap(Stick(0));
    EXPECT_FALSE(Stick(1)->goFull->ActiveSelf());
    EXPECT_FALSE(Stick(2)->goY->ActiveSelf());
}

TEST_F(TapRules, TargetOfAOneNutMoveCanBeSelectedWhileTheNutFlies) {
    Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}});
    Tap(Stick(0));
    rt->StepSeconds(0.3);
    Tap(Stick(1));
    // The list already holds the nut at the tap, so the top nut of the target is the one in the
    // air.
    NutBev* flying = Stick(1)->TopNut();
    EXPECT_FALSE(Stick(1)->bMoving()) << "one-nut move releases its sticks at once";
    Tap(Stick(1));
    EXPECT_EQ(mgr->currSelectStickIndex, 1);
    // Selecting the stick neither lands the nut early nor hands it to the stick.
    EXPECT_EQ(flying->gameObject()->Parent(), mgr->gameObject()) << "still in flight";
}

}  // namespace
