// The daily board: the date's own deals, the first that is proven and long enough kept.
#include "levels/LevelDaily.h"

#include <algorithm>
#include <ctime>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "levels/LevelReader.h"

namespace levels {

namespace {

// Makes one board per calendar date, the same wherever it runs. The date gives the weekday, which
// picks the shape, and the seed of a single generator that all deals draw from in turn.
// MakeDailyLevel deals, has each board solved, and keeps the first one proven and long enough, or
// else the longest proven, or else an easy one. A change in the number or order of draws therefore
// changes the boards that follow. The date functions convert between text, dates and day numbers
// counted from 1970-01-01.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; ParseDailyDate checks the month before it asks for
// the days.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Fisher-Yates with modulo picks: std::shuffle's draws differ between standard libraries, and the
// browser build must deal what the desktop deals.
template <class T>
void PortableShuffle(std::vector<T>& items, std::mt19937_64& rng) {
  // The standard fixes the output of mt19937_64, so the same seed gives the same order everywhere.
  // A list of n items takes n - 1 draws.
  for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[rng() % i]);
}

ConfigPB::LevelData Deal(const DailyShape& shape, std::mt19937_64& rng) {
  const int sticks = shape.colors + shape.empties;
  while (true) {
    std::vector<int> nuts;
    for (int c = 1; c <= shape.colors; ++c) nuts.insert(nuts.end(), shape.height, c);
    PortableShuffle(nuts, rng);
    std::vector<std::vector<int>> board(sticks);
    for (size_t i = 0; i < nuts.size(); ++i) {
      if (!shape.loose) {
        // Fills the sticks in turn and leaves the spare ones empty at the end: at height 4, nuts 0
        // to 3 go to stick 0 and 4 to 7 to stick 1.
        board[i / shape.height].push_back(nuts[i]);
        continue;
      }
      // A loose deal spreads the free places over all sticks. `room` cannot be empty, as the
      // sticks hold at least colors * height nuts.
      std::vector<int> room;
      for (int s = 0; s < sticks; ++s)
        if (static_cast<int>(board[s].size()) < shape.height) room.push_back(s);
      board[room[rng() % room.size()]].push_back(nuts[i]);
    }
    // A stick dealt full of one colour would start finished-looking yet unfinished: deal again.
    const bool fullOfOne = std::any_of(board.begin(), board.end(), [&](const std::vector<int>& s) {
      // The size test comes first, so s[0] is not read on an empty stick.
      return static_cast<int>(s.size()) == shape.height && std::count(s.begin(), s.end(), s[0]) == shape.height;
    });
    // The generator runs on, so the new deal differs yet still follows from the date alone.
    if (fullOfOne) continue;
    return LevelOfSticks(board, shape.height, shape.mask);
  }
}

}  // namespace

bool ParseDailyDate(const std::string& text, DailyDate* date, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "bad date \"" + text + "\": " + why;
    return false;
  };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return fail("expected YYYY-MM-DD");
  // With digits proven at these places, the stoi calls below cannot throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return fail("expected YYYY-MM-DD");
  DailyDate d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  if (d.year < 2000) return fail("the year must be 2000 or later");
  if (d.month < 1 || d.month > 12) return fail("no month " + std::to_string(d.month));
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month))
    return fail("month " + std::to_string(d.month) + " of " + std::to_string(d.year) + " has no day " +
                std::to_string(d.day));
  *date = d;
  return true;
}

std::string FormatDailyDate(const DailyDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// The civil-calendar day count of the proleptic Gregorian calendar (eras of 400 years).
int32_t DailyDayNumber(const DailyDate& d) {
  // The year is counted from March, which puts the leap day last: January and February belong to
  // the year before.
  const int y = d.month <= 2 ? d.year - 1 : d.year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Days since 1 March: April is month 1 here, and (153 + 2) / 5 gives 31.
  const int doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 puts day 0 at 1970-01-01. For 2024-03-01, era 5 and doe 8766 give 730485 + 8766 -
  // 719468 = 19783.
  return era * 146097 + doe - 719468;
}

DailyDate DailyDateOfDay(int32_t z) {
  z += 719468;
  // The shift for negative values makes the division round down, so the day within the era stays 0
  // to 146096.
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // Takes out the leap days before dividing. Day 19783 has doe 8766, and (8766 - 6) / 365 = 24,
  // which leads back to 2024-03-01.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int day = doy - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  return DailyDate{yoe + era * 400 + (month <= 2), month, day};
}

int DailyWeekday(const DailyDate& date) {
  // 1970-01-01 was a Thursday.
  const int32_t n = DailyDayNumber(date);
  // Monday is 1 and Sunday 7: day 0 gives 3 + 1 = 4, Thursday. The second % 7 keeps days before
  // 1970 in range.
  return int(((n % 7 + 7) % 7 + 3) % 7) + 1;
}

DailyDate DailyDateNow() {
  const std::time_t now = std::time(nullptr);
  // Seconds are counted in UTC, so the day changes at midnight UTC, not local time. Division
  // rounds toward zero, hence the extra day off for times before 1970.
  return DailyDateOfDay(static_cast<int32_t>(now / 86400 - (now % 86400 < 0)));
}

DailyShape DailyShapeOf(int weekday) {
  // Colours grow through the week, Thursday deals them loose, Saturday hides them, and Sunday
  // stands taller.
  switch (weekday) {
    case 1: return {5, 4, 2, false, false, 8};
    case 2: return {6, 4, 2, false, false, 11};
    case 3: return {7, 4, 2, false, false, 13};
    case 4: return {8, 4, 2, true, false, 15};
    case 5: return {8, 4, 2, false, false, 24};
    case 6: return {8, 4, 2, false, true, 28};
    default: return {9, 5, 2, false, false, 30};
  }
}

DailyLevel MakeDailyLevel(const DailyDate& date) {
  DailyLevel out;
  out.date = date;
  // 2024-03-01 becomes 20240301, which is also the level's number.
  const int32_t seed = date.year * 10000 + date.month * 100 + date.day;
  std::mt19937_64 rng(static_cast<uint64_t>(seed));
  uint64_t stored = 0;  // over the day's proofs

  auto prove = [&](const DailyShape& shape, int candidate, bool* proven) {
    ConfigPB::LevelData level = Deal(shape, rng);
    level.set_no(seed);
    SolveOptions options;
    // A proof gets what is left of the day's total, up to its own limit. Once the total is spent,
    // each gets the full limit again, so the last loop below can still prove a board.
    options.maxStates = stored < kDailyTotalBudget ? std::min(kDailyBudget, kDailyTotalBudget - stored) : kDailyBudget;
    const SolveResult solve = SolveFewest(LevelBoard::FromLevel(level, shape.height), options);
    stored += solve.statesStored;
    out.statesExplored += solve.statesExplored;
    *proven = solve.status == SolveStatus::Optimal;
    DailyLevel d = out;
    d.level = std::move(level);
    d.height = shape.height;
    // Means the fewest moves only when the search ended as Optimal; callers drop the other
    // results.
    d.par = static_cast<int>(solve.moves.size());
    d.candidate = candidate;
    return d;
  };

  const DailyShape shape = DailyShapeOf(DailyWeekday(date));
  bool haveBest = false;
  DailyLevel best;
  // Also stops when less than a tenth of one proof's budget is left.
  for (int k = 0; k < kDailyCandidates && stored + kDailyBudget / 10 <= kDailyTotalBudget; ++k) {
    bool proven = false;
    DailyLevel d = prove(shape, k, &proven);
    if (!proven) continue;
    if (d.par >= shape.minMoves) {
      d.statesExplored = out.statesExplored;
      return d;
    }
    // On equal length the earlier deal stays.
    if (!haveBest || d.par > best.par) best = std::move(d), haveBest = true;
  }
  if (haveBest) {
    // The copy was made before later searches ran, so it takes the full count now.
    best.statesExplored = out.statesExplored;
    return best;
  }
  // Every deal of the day ran past its budget or cannot be won: Monday's small boards always settle.
  const DailyShape easy = DailyShapeOf(1);
  // Numbers from kDailyCandidates up mark a board of the easy shape. Its length is not tested, and
  // the loop ends only with a proven board.
  for (int k = kDailyCandidates;; ++k) {
    bool proven = false;
    DailyLevel d = prove(easy, k, &proven);
    if (proven) {
      d.statesExplored = out.statesExplored;
      return d;
    }
  }
}

std::string DailyLevelLine(const DailyLevel& daily) {
  std::ostringstream out;
  out << "{\"no\": " << daily.level.no() << ", \"typeLevel\": \"" << ConfigPB::LevelType_Name(daily.level.typelevel())
      << "\", \"data\": [";
  for (int s = 0; s < daily.level.data_size(); ++s) {
    const auto& stick = daily.level.data(s).stick();
    out << (s ? ", " : "") << "{\"stick\": [";
    for (int i = 0; i < stick.size(); ++i) out << (i ? ", " : "") << stick.Get(i);
    out << "]}";
  }
  out << "]}";
  return out.str();
}

}  // namespace levels
