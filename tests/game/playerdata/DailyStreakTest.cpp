// The daily streak over the record's two fields: runs of consecutive days, replays, missed days,
// and records from before the daily puzzle.
#include <gtest/gtest.h>

#include "game/playerdata/DailyStreak.h"

namespace {

Msg::DailyRecord Record(int32_t lastWonDay, int32_t streak) {
    Msg::DailyRecord r;
    r.set_lastwonday(lastWonDay);
    r.set_streak(streak);
    return r;
}

}  // namespace

TEST(DailyStreak, AWinExtendsTheRunOnlyTheDayAfterTheLastWin) {
    struct Case {
        int32_t last, streak, day;
        bool changed;
        int32_t lastAfter, streakAfter;
    } cases[] = {
        {0, 0, 20000, true, 20000, 1},      // no record of the daily yet
        {19999, 4, 20000, true, 20000, 5},  // the next day
        {20000, 5, 20000, false, 20000, 5}, // a replay of the same day
        {19998, 4, 20000, true, 20000, 1},  // a day missed
        {20003, 2, 20000, true, 20000, 1},  // the clock went back
        {19999, 0, 20000, true, 20000, 1},  // a last day without a run (a mended record)
        {19999, -3, 20000, true, 20000, 1},
        {19999, 1'000'000'000, 20000, true, 20000, 1'000'000'000},  // held at the record's ceiling
    };
    for (const Case& c : cases) {
        Msg::DailyRecord r = Record(c.last, c.streak);
        EXPECT_EQ(DailyStreak::RecordWin(r, c.day), c.changed) << c.last << " " << c.streak;
        EXPECT_EQ(r.lastwonday(), c.lastAfter) << c.last << " " << c.streak;
        EXPECT_EQ(r.streak(), c.streakAfter) << c.last << " " << c.streak;
        EXPECT_TRUE(DailyStreak::WonOn(r, c.day));
    }
}

TEST(DailyStreak, TheRunStandsUntilADayIsMissed) {
    const Msg::DailyRecord r = Record(20000, 3);
    EXPECT_EQ(DailyStreak::Current(r, 20000), 3);  // won today
    EXPECT_EQ(DailyStreak::Current(r, 20001), 3);  // today still to play
    EXPECT_EQ(DailyStreak::Current(r, 20002), 0);  // yesterday missed
    EXPECT_FALSE(DailyStreak::WonOn(r, 20001));
    // A record from before the daily puzzle, whose fields are absent, has no streak, not even on
    // the first day the count starts from.
    const Msg::DailyRecord old;
    EXPECT_EQ(DailyStreak::Current(old, 0), 0);
    EXPECT_EQ(DailyStreak::Current(old, 1), 0);
    EXPECT_FALSE(DailyStreak::WonOn(old, 0));
    Msg::PlayerData before;
    before.mutable_normaldata()->set_currlevelid(7);
    Msg::PlayerData read;
    ASSERT_TRUE(read.ParseFromString(before.SerializeAsString()));
    EXPECT_FALSE(read.has_daily());
    EXPECT_EQ(DailyStreak::Current(read.daily(), 20000), 0);
}
