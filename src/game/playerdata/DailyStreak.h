// The daily puzzle's streak in the player record: consecutive UTC days won, counted in day numbers.
#pragma once

#include <cstdint>

#include "game/playerdata/PlayerData.pb.h"

class DailyStreak {
public:
    // The run as it stands on `today`: kept while its last win is today or yesterday, else none.
    static int32_t Current(const Msg::DailyRecord& record, int32_t today);
    static bool WonOn(const Msg::DailyRecord& record, int32_t day);
    // A win on `day`: the day after the last win extends the run, any other starts one anew. A
    // second win of the same day changes nothing and returns false.
    static bool RecordWin(Msg::DailyRecord& record, int32_t day);
};
