// Win and stuck tests, finished sticks, hidden nuts, clearing a board in motion.
#include "BoardFixture.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/LogCapture.h"

namespace {

class BoardRules : public BoardTest {};

TEST_F(BoardRules, FinishingTheLastStickWinsOnceAndStopsTaps) {
    // One colour and four nuts: moving the single nut from stick 1 completes stick 0 and with it
    // the whole board. The first tap of a pair picks the source, the second names the target.
    Play({{1, 1, 1, 0}, {1, 0, 0, 0}}, 7);
    Tap(Stick(1));
    Tap(Stick(0));
    Settle();
    ASSERT_EQ(tally.wins.size(), 1u);
    EXPECT_TRUE(Stick(0)->bEnd());
    EXPECT_EQ(tally.stickEnds, 1);
    EXPECT_TRUE(mgr->bInitViewing);
    bool victoryShown = Stick(0)->victoryEffect->gameObject()->ActiveSelf();
    EXPECT_TRUE(victoryShown);
    EXPECT_TRUE(Stick(0)->doneEffect->IsPlaying());
    Tap(Stick(0));
    // An index of -1 means no stick is picked, so the tap after the win was ignored and did not
    // start another move.
    EXPECT_EQ(mgr->currSelectStickIndex, -1);
    EXPECT_EQ(tally.wins.size(), 1u);
}

TEST_F(BoardRules, TallLevelsUseTheHigherVictoryEffect) {
    Play({{1, 1, 1, 1, 1, 0}, {1, 0, 0, 0, 0, 0}, {2, 2, 2, 0, 0, 0}, {2, 2, 2, 0, 0, 0}});
    Tap(Stick(1));
    Tap(Stick(0));
    Settle();
    ASSERT_TRUE(Stick(0)->bEnd());
    EXPECT_FALSE(Stick(0)->victoryEffect->gameObject()->ActiveSelf());
    EXPECT_TRUE(Stick(0)->heigherVictoryEffect->gameObject()->ActiveSelf());
    // For this stick of six places the sum is 0.2 + 1.932 + 0.5 = 2.632, so the effect's shape is
    // stretched to the stick's height.
    EXPECT_NEAR(Stick(0)->doneEffect->shapeScale.z, 0.2f + 5 * 0.3864f + 0.5f, 1e-4);
}

TEST_F(BoardRules, AStickFullFromTheFileIsNotFinishedUntilAMoveEndsOnIt) {
    // Stick 0 is complete on loading, but no move has ended on it.
    Play({{1, 1, 1, 1}, {2, 2, 2, 0}, {2, 0, 0, 0}});
    EXPECT_FALSE(Stick(0)->bEnd());
    Tap(Stick(2));
    Tap(Stick(1));
    Settle();
    EXPECT_TRUE(Stick(1)->bEnd());
    EXPECT_TRUE(tally.wins.empty()) << "stick 0 was never evaluated as finished";
    // An unfinished stick can still be picked. Its four nuts go to stick 2, emptied by the first
    // move; that move ends on stick 2, finishes it and brings the win.
    Tap(Stick(0));
    EXPECT_EQ(mgr->currSelectStickIndex, 0);
    Tap(Stick(2));
    Settle();
    EXPECT_EQ(tally.wins.size(), 1u);
}

TEST_F(BoardRules, StuckTestCountsOnlyWholeRuns) {
    // No empty stick; the only equal tops have runs longer than the other stick's room.
    Play({{1, 2, 2, 0}, {3, 2, 2, 2}, {3, 1, 3, 1}});
    // The fixture adds {1,2,2,2} and {3,0,0,0} to even out the colours. Neither opens a way out:
    // the first is full, and no other stick shows a 3 on top once stick 2 ends in 1.
    Tap(Stick(0));
    Tap(Stick(1));  // full: drop back
    Tap(Stick(2));
    Tap(Stick(0));  // a 1 cannot go on a 2: drop back
    EXPECT_EQ(tally.moves, 0);
    // Part of stick 1's run of three still fits on stick 0, and the board stays stuck after it.
    Tap(Stick(1));
    // One place is free, so one nut of the three moves, and this still counts as a move.
    Tap(Stick(0));
    Settle();
    EXPECT_EQ(tally.moves, 1);
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(Colours(Stick(1)), (std::vector<int>{3, 2, 2}));
    // Stick 1 now has one free place, but the runs of 2 on sticks 0 and 3 are three long, and its
    // own run of two faces full sticks. No whole run fits, so the board is stuck.
    EXPECT_EQ(tally.stuck, 1);
}

TEST_F(BoardRules, StuckTestFindsAWholeRunThatFitsEitherWayOfAPair) {
    // After the move no stick is empty and only sticks 0 and 1 share a top colour; the one whole run
    // that fits goes from the later stick onto the earlier one in the first case, the other way round
    // in the second.
    struct Case {
        const char* what;
        std::vector<std::vector<int>> sticks;
        int from, to;
    };
    // Together with either opening pair these hold four nuts of each colour, so the fixture adds
    // no sticks that could offer another move.
    const std::vector<std::vector<int>> rest = {{2, 1, 1, 1}, {3, 4, 4, 4}, {3, 3, 0, 0}};
    auto with = [&rest](std::vector<std::vector<int>> first) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    // In the first case one 2 goes from stick 0 to stick 1, leaving {3,2} and {1,4,2,2}. The run
    // of two on stick 1 now fits the two free places on stick 0. The second case is the mirror
    // image, so a search that tries each pair in one direction only fails one of them.
    for (const Case& c : {Case{"later run onto earlier stick", with({{3, 2, 2, 0}, {1, 4, 2, 0}}), 0, 1},
                          Case{"earlier run onto later stick", with({{1, 4, 2, 0}, {3, 2, 2, 0}}), 1, 0}}) {
        SCOPED_TRACE(c.what);
        // The tally lives through both rounds, so a stuck event from the first would be counted in
        // the second.
        tally.stuck = 0;
        Play(c.sticks);
        Tap(Stick(c.from));
        Tap(Stick(c.to));
        Settle();
        // Confirms that only one nut moved; otherwise the pair would not be in the position the
        // case is about.
        ASSERT_EQ(Colours(Stick(c.to)), (std::vector<int>{1, 4, 2, 2}));
        EXPECT_EQ(tally.stuck, 0);
        EXPECT_TRUE(mgr->CheckCanContinueGame());
    }
}

TEST_F(BoardRules, AStickThatShowsOtherNutsThanTheBoardHoldsIsALoggedError) {
    Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}});
    engine::LogCapture log;
    Tap(Stick(0));
    Tap(Stick(1));
    Settle();
    // An ordinary move passes the comparison without a word, so the error further down comes from
    // the removed nut.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // A nut lost from the pieces on screen while the board still holds it, on a stick the next
    // move does not touch.
    ASSERT_EQ(Colours(Stick(3)), (std::vector<int>{1, 2}));
    // Only the list of pieces changes. Stick 3 is one the fixture added, and the next move runs
    // between sticks 2 and 0, so the comparison has to cover the whole board and not just the two
    // sticks of the move.
    Stick(3)->listNutBev.pop_back();
    Tap(Stick(2));
    Tap(Stick(0));
    Settle();
    ASSERT_EQ(tally.moves, 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LevelPlayMgr: stick 3 shows (1) where the board holds (1 2)"))
        << ::testing::PrintToString(log.Texts(engine::LogLevel::Error));
}

TEST_F(BoardRules, MoveOnABoardWithAnEmptyStickIsNotStuck) {
    // Two sticks start empty because the move fills one of them; the other is still empty when the
    // stuck test runs.
    Play({{1, 2, 0}, {0, 0, 0}, {0, 0, 0}, {2, 1, 0}});
    Tap(Stick(0));
    Tap(Stick(1));
    Settle();
    EXPECT_EQ(tally.stuck, 0);
}

TEST_F(BoardRules, MaskedNutsShowWhenTheyReachTheTop) {
    Play({{1, 1, 1, 0}, {0, 0, 0, 0}, {2, 2, 0, 0}}, 7, true);
    StickBev* a = Stick(0);
    EXPECT_EQ(a->topColorCount(), 1) << "hidden nuts below the top do not join its run";
    EXPECT_FALSE(a->listNutBev[2]->bMasking);
    EXPECT_TRUE(a->listNutBev[1]->bMasking);
    // Keeps hold of this nut itself, since its place in the list says nothing about which nut is
    // there after a move and an undo.
    NutBev* middle = a->listNutBev[1].Get();
    Tap(a);
    Tap(Stick(1));
    Settle();
    EXPECT_FALSE(middle->bMasking);
    // The uncovered nut counts, while the one below it is the same colour but still hidden.
    EXPECT_EQ(a->topColorCount(), 1);
    // Undo brings the top nut back and hides nothing again.
    ASSERT_TRUE(mgr->CacelMove());
    Settle();
    EXPECT_FALSE(middle->bMasking);
    // The returned nut and the one uncovered before are both visible, so they form a run of two;
    // the bottom nut stays out of it.
    EXPECT_EQ(a->topColorCount(), 2);
    EXPECT_TRUE(a->listNutBev[0]->bMasking);
}

TEST_F(BoardRules, UncoveredNutFadesToItsOwnColoursAndLeavesTheSharedOneAlone) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}}, 7, true);
    const auto& shared = mgr->listColorMat[0];
    // Colour and glow are copied before the fade, to compare the shared material with its earlier
    // self afterwards.
    glm::vec4 own = shared->color;
    glm::vec4 ownGlow = shared->Emission();
    NutBev* hidden = Stick(0)->listNutBev[0].Get();
    ASSERT_TRUE(hidden->bMasking);
    // A hidden nut needs a material of its own: turning the shared one grey would grey every
    // visible nut of that colour.
    EXPECT_NE(hidden->mat, shared);
    EXPECT_EQ(hidden->mat->color, NutBev::kMaskGrey);
    EXPECT_EQ(hidden->ShownRenderer()->SharedMaterial(), hidden->mat);
    // A skin change while hidden must not take the grey for the nut's own colours.
    mgr->RefreshNutSkin(3);
    EXPECT_EQ(hidden->ShownSkin()->Name(), "Skin3");
    EXPECT_EQ(hidden->ShownRenderer()->SharedMaterial(), hidden->mat);
    EXPECT_EQ(hidden->mat->color, NutBev::kMaskGrey);
    Tap(Stick(0));
    Tap(Stick(1));
    rt->StepFrames(1);
    Settle();
    ASSERT_FALSE(hidden->bMasking);
    EXPECT_EQ(hidden->mat->color, own);
    EXPECT_EQ(hidden->mat->Emission(), ownGlow);
    EXPECT_EQ(shared->color, own) << "the colour's material is shared by every shown nut";
}

TEST_F(BoardRules, FadeTakesThreeTenthsOfASecond) {
    Play({{1, 1, 0}, {0, 0, 0}, {2, 2, 2}}, 7, true);
    NutBev* hidden = Stick(0)->listNutBev[0].Get();
    glm::vec4 own = mgr->listColorMat[0]->color;
    // Called directly, so the fade starts at a known moment and not somewhere within a move.
    hidden->ClearMask();
    rt->StepSeconds(0.15);
    glm::vec4 half = hidden->mat->color;
    // Halfway through, the colour must be clearly away from both ends, which rules out a jump at
    // the start or at the finish.
    EXPECT_GT(glm::distance(half, NutBev::kMaskGrey), 0.05f);
    EXPECT_GT(glm::distance(half, own), 0.05f);
    // 0.35 seconds in all, just past the 0.3 of the fade. The comparison below is exact, so the
    // fade has to land on the colour itself and not merely near it.
    rt->StepSeconds(0.2);
    EXPECT_EQ(hidden->mat->color, own);
}

TEST_F(BoardRules, ClearingTheBoardTakesNutsInFlightAndEndsTheirSequences) {
    Play({{2, 1, 1, 1}, {0, 0, 0, 0}, {2, 3, 2, 3}});
    Tap(Stick(0));
    rt->StepSeconds(0.3);
    Tap(Stick(1));
    rt->StepSeconds(0.2);  // first nut flying, second lifting
    engine::LogCapture log;
    // The board is reloaded while the move's sequences still hold nuts that are about to be
    // removed.
    mgr->RefreshLevel();
    rt->StepFrames(2);
    std::vector<NutBev*> nuts;
    mgr->gameObject()->GetComponentsInChildren<NutBev>(nuts, true);
    // A nut in flight hangs directly under the board and not on a stick, so any found there was
    // missed by the clearing.
    for (NutBev* n : nuts) EXPECT_NE(n->gameObject()->Parent(), mgr->gameObject()) << "a nut left hanging in the air";
    // Long enough for the rebuild, and for a sequence left over from the old move to do its harm
    // and be noticed.
    rt->StepSeconds(3.0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(Colours(Stick(0)), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_FALSE(mgr->bWaitPlay);
    EXPECT_EQ(tally.stuck, 0) << "the cleared move never reached its end";
}

TEST_F(BoardRules, NutSkinsFollowTheChoice) {
    Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}});
    NutBev* n = Stick(0)->TopNut();
    EXPECT_EQ(n->ShownSkin()->Name(), "Skin" + std::to_string(Data().CurrSelectNutId()));
    mgr->RefreshNutSkin(8);
    // The given sticks that hold nuts; stick 1 is empty.
    for (int i : {0, 2})
        for (auto& nut : Stick(i)->listNutBev) {
            EXPECT_EQ(nut->ShownSkin()->Name(), "Skin8");
            // Colours count from 1 and materials from 0, so colour 2 uses entry 1. A skin change
            // swaps the model and must put the colour's material on the new renderer.
            EXPECT_EQ(nut->ShownRenderer()->SharedMaterial(), mgr->listColorMat[size_t(nut->color - 1)]);
        }
}

}  // namespace

namespace {

TEST_F(BoardRules, ASkinWithNoModelFallsBackToTheDefaultSkinAndSaysWhich) {
    Play({{1, 2, 0}, {0, 0, 0}, {2, 1, 0}});
    engine::LogCapture log;
    mgr->RefreshNutSkin(99);
    for (int i : {0, 2})
        for (auto& nut : Stick(i)->listNutBev) {
            ASSERT_NE(nut->ShownSkin(), nullptr) << "an invisible nut";
            EXPECT_EQ(nut->ShownSkin()->Name(), "Skin6");
            // The fallback model must be coloured as well, not only shown.
            EXPECT_EQ(nut->ShownRenderer()->SharedMaterial(), mgr->listColorMat[size_t(nut->color - 1)]);
        }
    const auto warnings = log.Texts(engine::LogLevel::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("skin 99"), std::string::npos) << warnings[0];
}

TEST_F(BoardRules, AnUnknownEaseNameIsAnErrorNamingItsKeyAndKeepsTheDefault) {
    // One misspelt name and one good one, in a template of its own, so the load has to go on past
    // the bad property.
    Write("Assets/EaseBoard.json", R"({"root": {"name": "Other", "components": [{"type": "LevelPlayMgr",
        "props": {"easeXZMove": "Wobbly", "easeUpMove": "InQuad"}}]}})");
    engine::LogCapture log;
    auto tpl = rt->Assets().LoadTemplate("Assets/EaseBoard.json");
    ASSERT_TRUE(tpl);
    engine::GameObject* go = rt->Instantiate(*tpl);
    ASSERT_NE(go, nullptr) << "a misspelt ease costs the whole board";
    auto* other = go->GetComponent<LevelPlayMgr>();
    // OutSine is the component's own default, kept because the name could not be read; InQuad
    // shows that the neighbouring key was still applied.
    EXPECT_EQ(other->easeXZMove, engine::Ease::OutSine);
    EXPECT_EQ(other->easeUpMove, engine::Ease::InQuad);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("easeXZMove"), std::string::npos);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("Wobbly"), std::string::npos);
    engine::GameObject::Destroy(go);
    rt->StepFrames(1);
}

}  // namespace

namespace {

TEST_F(BoardRules, AFinishedSticksBurstIsSeenAtTheSizeOfItsNuts) {
    Play({{1, 1, 0}, {1, 0, 0}, {2, 2, 2}});
    Tap(Stick(1));
    rt->StepSeconds(0.4);
    Tap(Stick(0));
    engine::ParticleSystem* fx = Stick(0)->victoryEffect.Get();
    // Stops at the first frame with particles, so they are measured as the burst begins. The limit
    // of 120 frames turns a burst that never comes into a failure below instead of an endless
    // loop.
    for (int i = 0; i < 120 && fx->Particles().empty(); ++i) rt->StepFrames(1);
    ASSERT_TRUE(Stick(0)->bEnd());
    // Also keeps the average below from dividing by zero.
    ASSERT_FALSE(fx->Particles().empty());
    float sum = 0.0f;
    for (const engine::Particle& p : fx->Particles()) sum += fx->SizeOf(p);
    // Sparkles a fraction of a nut wide are lost against the board.
    EXPECT_GE(sum / float(fx->Particles().size()), 0.7f * StickBev::distanceHop);
    EXPECT_GE(fx->Particles().size(), 30u);
}

}  // namespace
