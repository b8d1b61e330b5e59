// Timing of a three-nut move and of the level build at 60 frames a second, with the initial tuning.
#include "BoardFixture.h"

namespace {

class MoveTimeline : public BoardTest {};

constexpr double kFrameMs = 1000.0 / 60.0;

TEST_F(MoveTimeline, ThreeNutMoveReleasesAt878AndEndsAt1307) {
    // Source full with a run of three on top; the target is empty; nothing can move afterwards,
    // so the stuck test marks the moment the move ends.
    Play({{2, 1, 1, 1}, {0, 0, 0, 0}, {2, 3, 2, 3}});
    Tap(Stick(0));
    rt->StepSeconds(0.5);  // the top nut is hovering
    rt->input().QueueTap(ScreenOf(Stick(1)));
    rt->StepFrames(1);
    ASSERT_EQ(tally.moves, 1);
    double t0 = rt->time().GameTimeMs();
    double released = -1, targetReleased = -1;
    while (rt->time().GameTimeMs() - t0 < 2000) {
        rt->StepFrames(1);
        double t = rt->time().GameTimeMs() - t0;
        if (released < 0 && !Stick(0)->bMoving()) released = t;
        if (targetReleased < 0 && !Stick(1)->bMoving()) targetReleased = t;
    }
    EXPECT_GE(released, 878.0);
    EXPECT_LT(released, 878.0 + kFrameMs);
    EXPECT_EQ(targetReleased, released);
    ASSERT_EQ(tally.stuckAtMs.size(), 1u);
    double ended = tally.stuckAtMs[0] - t0;
    EXPECT_GE(ended, 1307.0);
    EXPECT_LT(ended, 1307.0 + kFrameMs);
    EXPECT_EQ(Stick(1)->topColorCount(), 3);
    EXPECT_EQ(Stick(0)->topColor(), 2);
}

TEST_F(MoveTimeline, BuildLeavesItsBuildingStateAt860) {
    Write("Assets/GamePlay/DataTable/level/Lv_9.txt", LevelText({{0, 0, 0}, {1, 2, 0}, {1, 2, 1}, {2, 3, 0}, {3, 3, 0}}));
    Data().normalData->set_currlevelid(9);
    double t0 = rt->time().GameTimeMs();
    mgr->LoadLevel(9, false);
    EXPECT_TRUE(mgr->bInitViewing);
    EXPECT_TRUE(mgr->bWaitPlay);
    double cleared = -1;
    bool thirdStillBuilding = false;
    while (rt->time().GameTimeMs() - t0 < 2000 && cleared < 0) {
        rt->StepFrames(1);
        if (!mgr->bInitViewing) {
            cleared = rt->time().GameTimeMs() - t0;
            thirdStillBuilding = Stick(2)->bMoving();
        }
    }
    EXPECT_GE(cleared, 860.0);
    EXPECT_LT(cleared, 860.0 + kFrameMs);
    EXPECT_TRUE(thirdStillBuilding);
    rt->StepSeconds(1.0);
    EXPECT_FALSE(Stick(2)->bMoving());
    EXPECT_EQ(Colours(Stick(2)), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(Stick(2)->topColor(), 1);
    EXPECT_EQ(Stick(0)->topColor(), -1);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_NEAR(Stick(2)->listNutBev[size_t(slot)]->transform().localPosition.y, 0.3f + 0.3864f * float(slot), 1e-3);
}

TEST_F(MoveTimeline, MoveWaitsForTheLiftToFinish) {
    Play({{2, 1, 1, 1}, {0, 0, 0, 0}, {2, 3, 2, 3}});
    Tap(Stick(0));
    NutBev* top = Stick(0)->TopNut();
    Tap(Stick(1));  // one frame into a 150 ms lift
    rt->StepSeconds(0.1);
    EXPECT_EQ(top->gameObject()->Parent(), Stick(0)->gameObject()) << "still lifting, not yet flying";
    rt->StepSeconds(0.1);
    EXPECT_EQ(top->gameObject()->Parent(), mgr->gameObject());
}

TEST_F(MoveTimeline, DropBackOntoAFullStickUsesItsOwnEase) {
    Play({{1, 2, 1}, {0, 0, 0}, {2, 1, 2}});
    mgr->easeCancelPopDown = engine::Ease::Linear;
    mgr->easeDownMove = engine::Ease::InQuint;
    NutBev* top = Stick(0)->TopNut();
    Tap(Stick(0));
    rt->StepSeconds(0.5);
    Tap(Stick(0));
    float hover = Stick(0)->HoverHeight(), rest = 0.3f + 2 * 0.3864f;
    rt->StepSeconds((hover - rest) / 3.0f / 2.0f);
    // Half-way in time: linear is half-way down, InQuint would have barely moved.
    float y = top->transform().localPosition.y;
    EXPECT_NEAR(y, (hover + rest) / 2.0f, 0.06f);
}

}  // namespace

namespace {

TEST_F(MoveTimeline, OneLongFrameMovesAFlyingNutOnlyAShortStep) {
    Play({{1, 2, 2}, {0, 0, 0}, {1, 1, 2}});
    Tap(Stick(0));
    rt->StepSeconds(0.5);
    NutBev* nut = Stick(0)->TopNut();
    const float gap = std::abs(Stick(1)->transform().Position().x - Stick(0)->transform().Position().x);
    ASSERT_GT(gap, 0.1f);
    rt->input().QueueTap(ScreenOf(Stick(1)));
    rt->StepFrames(3);  // the flight is under way
    const double before = rt->time().GameTime();
    const float x0 = nut->transform().Position().x;
    rt->Step(0.45);  // a stall: one frame of nearly half a second
    EXPECT_LT(std::abs(nut->transform().Position().x - x0), 0.25f * gap) << "the nut jumped across the gap";
    EXPECT_LE(rt->time().GameTime() - before, engine::Time::kMaxGameStep + 1e-9);
    // The planned timeline still holds: the move lands and ends as it would have.
    rt->StepSeconds(1.5);
    EXPECT_EQ(Colours(Stick(1)), (std::vector<int>{2, 2}));
    EXPECT_NEAR(nut->transform().Position().x, Stick(1)->transform().Position().x, 1e-3);
}

}  // namespace

// A device that is slow all the time plays at real speed: the same move takes as long in real time
// at 15 frames a second as at 60 (the stuck test marks its end).
TEST_F(MoveTimeline, AMoveTakesAsLongAtFifteenFramesASecondAsAtSixty) {
    auto realSecondsOfMove = [&](double frame) {
        Play({{2, 1, 1, 1}, {0, 0, 0, 0}, {2, 3, 2, 3}});
        tally.stuckAtMs.clear();
        rt->input().QueueTap(ScreenOf(Stick(0)));
        for (int i = 0; i < int(1.5 / frame); ++i) rt->Step(frame);  // the lift, and the rate settles
        rt->input().QueueTap(ScreenOf(Stick(1)));
        rt->Step(frame);
        EXPECT_TRUE(Stick(0)->bMoving()) << "the move started";
        int frames = 0;
        while (tally.stuckAtMs.empty() && frames < int(5.0 / frame)) {
            rt->Step(frame);
            ++frames;
        }
        return frames * frame;
    };
    const double at60 = realSecondsOfMove(1.0 / 60);
    const double at15 = realSecondsOfMove(1.0 / 15);
    EXPECT_NEAR(at60, 1.307, 0.02);
    EXPECT_NEAR(at15, at60, 1.0 / 15 + 0.02);
}
