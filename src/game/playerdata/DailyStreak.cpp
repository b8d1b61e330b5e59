// Daily streak rules.
#include "game/playerdata/DailyStreak.h"

#include <algorithm>

#include "game/playerdata/NormalDataCheck.h"

// The record holds a run length and the day of its last win. A missed day does not rewrite it; the
// gap shows when the run is read or the next win is recorded.
int32_t DailyStreak::Current(const Msg::DailyRecord& record, int32_t today) {
    if (record.streak() <= 0) return 0;
    const int32_t last = record.lastwonday();
    return last == today || last == today - 1 ? record.streak() : 0;
}

bool DailyStreak::WonOn(const Msg::DailyRecord& record, int32_t day) {
    return record.streak() > 0 && record.lastwonday() == day;
}

bool DailyStreak::RecordWin(Msg::DailyRecord& record, int32_t day) {
    if (WonOn(record, day)) return false;
    const bool extends = record.streak() > 0 && record.lastwonday() == day - 1;
    // With a run of 3 last won on day 10, a win on day 11 makes it 4 and one on day 13 makes it 1.
    record.set_streak(extends ? std::min(record.streak() + 1, NormalDataCheck::kMaxCount) : 1);
    record.set_lastwonday(day);
    return true;
}
