// The day's puzzle: one board per UTC date, dealt from the date and proven with its fewest moves.
#pragma once

#include <cstdint>
#include <string>

#include "levels/LevelDataTable.pb.h"
#include "levels/LevelSolver.h"

namespace levels {

struct DailyDate {
  int year = 2026;
  int month = 1;
  int day = 1;
  bool operator==(const DailyDate&) const = default;
};

// "YYYY-MM-DD" of a real calendar day within years 2000..9999; false with the reason otherwise.
bool ParseDailyDate(const std::string& text, DailyDate* date, std::string* error);
std::string FormatDailyDate(const DailyDate& date);
// Days since 1970-01-01: what the streak counts in.
int32_t DailyDayNumber(const DailyDate& date);
DailyDate DailyDateOfDay(int32_t dayNumber);
// 1 = Monday .. 7 = Sunday.
int DailyWeekday(const DailyDate& date);
// The UTC date now, from the system clock.
DailyDate DailyDateNow();

// The shape of a day's deals and how long its board should be; one per weekday, easiest on Monday.
struct DailyShape {
  int colors = 5;
  int height = 4;
  int empties = 2;
  bool loose = false;  // nuts spread over every stick, some starting part full
  bool mask = false;   // colours hidden until they reach the top
  int minMoves = 1;    // a deal needing fewer is passed over while another may follow
};
DailyShape DailyShapeOf(int weekday);

// Deals drawn per day, the positions one proof may store, and all the day's proofs together; kept
// small so that making the board stays a short pause on the tap that asks for it.
constexpr int kDailyCandidates = 4;
constexpr uint64_t kDailyBudget = 60'000;
constexpr uint64_t kDailyTotalBudget = 100'000;

struct DailyLevel {
  DailyDate date;
  ConfigPB::LevelData level;  // `no` is the date as YYYYMMDD
  int height = 0;
  int par = 0;                // the proven fewest moves
  int candidate = 0;          // which deal of the day it is (the fallback's count past the last)
  uint64_t statesExplored = 0;  // over every proof the day needed
};

// The date as YYYYMMDD seeds one Mersenne twister whose draws deal every candidate in turn, with
// plain modulo picks so that every platform deals the same boards. A candidate is kept when its
// fewest moves are proven and reach the shape's minimum; else the proven candidate with the most
// moves. Each proof may store what is left of the day's total, at most kDailyBudget; once less
// than a tenth of that is left no further candidate is dealt. A day with no proven candidate deals
// boards of Monday's shape until one is proven, which takes a few thousand positions.
DailyLevel MakeDailyLevel(const DailyDate& date);

// The level as one line of its file's JSON ("no", "typeLevel", "data" with every stick padded).
std::string DailyLevelLine(const DailyLevel& daily);

}  // namespace levels
