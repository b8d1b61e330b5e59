// The daily board: the calendar it counts days in, dates refused with a reason, and boards that are
// the date's own, playable, proven and harder through the week.
#include <gtest/gtest.h>

#include <set>

#include "levels/LevelDaily.h"
#include "levels/LevelReader.h"
#include "levels/LevelVerifier.h"

using namespace levels;

TEST(LevelDaily, DatesReadOnlyAsRealCalendarDays) {
  struct Case {
    const char* text;
    bool ok;
    const char* why;  // a part of the reason
  } cases[] = {
      {"2026-12-25", true, ""},
      {"2028-02-29", true, ""},
      {"2000-02-29", true, ""},
      {"2026-02-29", false, "has no day 29"},
      {"2100-02-29", false, "has no day 29"},
      {"2026-04-31", false, "has no day 31"},
      {"2026-13-01", false, "no month 13"},
      {"2026-00-10", false, "no month 0"},
      {"2026-01-00", false, "has no day 0"},
      {"1999-12-31", false, "2000 or later"},
      {"2026-1-01", false, "YYYY-MM-DD"},
      {"2026/01/01", false, "YYYY-MM-DD"},
      {"20260101", false, "YYYY-MM-DD"},
      {"2026-01-01x", false, "YYYY-MM-DD"},
      {"+026-01-01", false, "YYYY-MM-DD"},
      {"", false, "YYYY-MM-DD"},
  };
  for (const Case& c : cases) {
    DailyDate d{1, 1, 1};
    std::string error;
    EXPECT_EQ(ParseDailyDate(c.text, &d, &error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(FormatDailyDate(d), c.text);
    } else {
      EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
      EXPECT_EQ(d, (DailyDate{1, 1, 1})) << "a refused date leaves the old one";
    }
  }
}

TEST(LevelDaily, DayNumbersAndWeekdaysFollowTheCalendar) {
  EXPECT_EQ(DailyDayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(DailyDayNumber({2000, 3, 1}), 11017);
  EXPECT_EQ(DailyDayNumber({2026, 12, 25}), 20812);
  EXPECT_EQ(DailyWeekday({1970, 1, 1}), 4);    // a Thursday
  EXPECT_EQ(DailyWeekday({2026, 12, 25}), 5);  // a Friday
  EXPECT_EQ(DailyWeekday({2027, 1, 3}), 7);    // a Sunday
  EXPECT_EQ(DailyWeekday({2027, 1, 4}), 1);    // a Monday
  // Every day of four centuries turns back into its date, one day after the one before.
  DailyDate last = DailyDateOfDay(DailyDayNumber({2000, 1, 1}) - 1);
  for (int32_t n = DailyDayNumber({2000, 1, 1}); n < DailyDayNumber({2400, 1, 1}); ++n) {
    const DailyDate d = DailyDateOfDay(n);
    ASSERT_EQ(DailyDayNumber(d), n);
    const bool nextDay = d.year == last.year && d.month == last.month && d.day == last.day + 1;
    const bool nextMonth = (d.year == last.year && d.month == last.month + 1) || (d.year == last.year + 1 && d.month == 1);
    ASSERT_TRUE(nextDay || (nextMonth && d.day == 1)) << FormatDailyDate(last) << " then " << FormatDailyDate(d);
    last = d;
  }
  const DailyDate now = DailyDateNow();
  EXPECT_GE(now.year, 2026);
}

// Two weeks of boards: each within the shipped shape rules, of its weekday's shape, its par the
// fewest moves a full proof finds, the same when made again, and none the same as another day's.
TEST(LevelDaily, EachDayHasItsOwnProvenBoardOfItsWeekdaysShape) {
  std::set<std::string> lines;
  const int32_t first = DailyDayNumber({2027, 1, 4});
  for (int32_t n = first; n < first + 14; ++n) {
    const DailyDate date = DailyDateOfDay(n);
    const DailyLevel daily = MakeDailyLevel(date);
    const std::string name = FormatDailyDate(date);
    const DailyShape shape = DailyShapeOf(DailyWeekday(date));
    EXPECT_EQ(CheckLevelRules(daily.level, daily.height), "") << name;
    EXPECT_EQ(daily.level.no(), date.year * 10000 + date.month * 100 + date.day);
    if (daily.candidate < kDailyCandidates) {
      EXPECT_EQ(daily.height, shape.height) << name;
      EXPECT_EQ(daily.level.data_size(), shape.colors + shape.empties) << name;
      EXPECT_EQ(daily.level.typelevel() == ConfigPB::Mask, shape.mask) << name;
    }
    SolveOptions full;
    full.maxStates = 4'000'000;
    const SolveResult proof = SolveFewest(LevelBoard::FromLevel(daily.level, daily.height), full);
    ASSERT_EQ(proof.status, SolveStatus::Optimal) << name;
    EXPECT_EQ(daily.par, static_cast<int>(proof.moves.size())) << name;
    EXPECT_TRUE(ReplayWins(LevelBoard::FromLevel(daily.level, daily.height), proof.moves)) << name;

    const std::string line = DailyLevelLine(daily);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(DailyLevelLine(MakeDailyLevel(date)), line) << name;
    EXPECT_TRUE(lines.insert(line).second) << name << " repeats another day";
    // The line is a level file the game and the tools read back to the same board.
    ConfigPB::LevelData read;
    int height = 0;
    std::string error;
    ASSERT_TRUE(ReadLevelText(line, &read, &height, &error)) << error;
    EXPECT_EQ(read.SerializeAsString(), daily.level.SerializeAsString());
    EXPECT_EQ(height, daily.height);
  }
}

TEST(LevelDaily, TheWeekClimbsFromMondayToSunday) {
  // Over eight weeks, every weekday's mean par is above the day before's.
  const int32_t firstMonday = DailyDayNumber({2027, 3, 1});
  double previous = 0;
  for (int weekday = 1; weekday <= 7; ++weekday) {
    double sum = 0;
    for (int week = 0; week < 8; ++week) sum += MakeDailyLevel(DailyDateOfDay(firstMonday + week * 7 + weekday - 1)).par;
    EXPECT_GT(sum / 8, previous) << "weekday " << weekday;
    previous = sum / 8;
  }
}
