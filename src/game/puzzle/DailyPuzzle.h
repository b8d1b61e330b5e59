// The day's puzzle as the game offers it: the UTC date, its board made once a game, the streak in
// the player record, and the result line a player shares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "levels/LevelBoard.h"
#include "levels/LevelDaily.h"

class DailyPuzzle {
public:
    // The UTC date now, unless a flag or test has fixed the device's day.
    static levels::DailyDate Today();
    static void SetToday(std::optional<levels::DailyDate> date);

    // The board of `date`, made and proven on the first ask and kept by the game.
    static const levels::DailyLevel& Of(const levels::DailyDate& date);

    // Consecutive days won up to today (none once a day was missed), and whether today is won.
    static int32_t Streak();
    static bool WonToday();
    // Records the win of `date`'s puzzle and marks the record to be saved at once; false when that
    // day was already won (a replay, which pays nothing).
    static bool RecordWin(const levels::DailyDate& date);

    // "Daily 2026-12-25: 19 moves (best possible 17)" in the player's language.
    static std::string ResultLine(const levels::DailyDate& date, int32_t moves, int32_t par);
    // One symbol per stick of the won board, by the colour it holds: a coloured square, or the
    // colour's mark where no square has its colour, each colour its own; an empty stick is an
    // empty framed square of the same size.
    static std::string Squares(const levels::LevelBoard& board);

    // `--print-daily`: the board of the day as one line of its level file and "par N", as
    // `spindle-levels daily` prints it.
    static int Print(std::FILE* out);
};
