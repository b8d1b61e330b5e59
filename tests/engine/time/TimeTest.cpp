// The game clock against the real one: a stall carries a short step, a steadily slow device keeps real time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/time/Time.h"

namespace {

// Game time gained over `frames` frames of `seconds` each, after `warmUp` such frames.
double GameTimeOver(engine::Time& time, double seconds, int warmUp, int frames) {
    for (int i = 0; i < warmUp; ++i) time.Advance(seconds);
    const double before = time.GameTime();
    for (int i = 0; i < frames; ++i) time.Advance(seconds);
    return time.GameTime() - before;
}

}  // namespace

TEST(GameClock, SteadyFrameRatesDownToTenAFrameSecondKeepRealTimeOnceASecondHasShownThem) {
    struct Case {
        double frameSeconds;
        double gainedPerFrame;  // after a second of such frames
    };
    for (const Case c : {Case{1.0 / 60, 1.0 / 60}, Case{1.0 / 20, 1.0 / 20}, Case{1.0 / 15, 1.0 / 15},
                         Case{0.1, 0.1}, Case{0.25, engine::Time::kMaxSlowGameStep}}) {
        SCOPED_TRACE(c.frameSeconds);
        engine::Time time;
        const int warmUp = int(1.0 / c.frameSeconds) + 1;
        EXPECT_NEAR(GameTimeOver(time, c.frameSeconds, warmUp, 10), 10 * c.gainedPerFrame, 1e-9);
    }
}

TEST(GameClock, ALongFrameAmongShortOnesIsAStallAndCarriesOnlyAShortStep) {
    engine::Time time;
    // A steady 60, then half a second of nothing, then 60 again; and a slow second broken by one
    // short frame, which starts the judging over.
    for (int i = 0; i < 120; ++i) time.Advance(1.0 / 60);
    double before = time.GameTime();
    time.Advance(0.5);
    EXPECT_NEAR(time.GameTime() - before, engine::Time::kMaxGameStep, 1e-9);
    before = time.GameTime();
    time.Advance(0.5);
    EXPECT_NEAR(time.GameTime() - before, engine::Time::kMaxGameStep, 1e-9) << "one second of long frames is not yet behind";
    before = time.GameTime();
    time.Advance(0.08);
    EXPECT_NEAR(time.GameTime() - before, 0.08, 1e-9) << "a second of long frames is behind: a slow device";
    time.Advance(1.0 / 60);
    before = time.GameTime();
    time.Advance(0.08);
    EXPECT_NEAR(time.GameTime() - before, engine::Time::kMaxGameStep, 1e-9) << "a short frame ends the slow run";
}

TEST(GameClock, AStepAfterASleepWithNothingDueCarriesAllItsTimeAndStartsNoSlowRun) {
    engine::Time time;
    for (int i = 0; i < 120; ++i) time.Advance(1.0 / 60);
    double before = time.GameTime();
    time.CarryNextStep();
    time.Advance(0.25);
    EXPECT_NEAR(time.GameTime() - before, 0.25, 1e-9);
    // Only that step: a stall after it is a stall again, and the sleeps did not make a slow run.
    for (int i = 0; i < 8; ++i) {
        time.CarryNextStep();
        time.Advance(0.25);
    }
    before = time.GameTime();
    time.Advance(0.5);
    EXPECT_NEAR(time.GameTime() - before, engine::Time::kMaxGameStep, 1e-9);
}
