// spindle's command line: the engine's run options and the flags only the game reads.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AppOptions.h"

struct AppFlags {
    engine::AppOptions run;  // window, data and assets, seed, frames, screenshot, language
    int autoplay = 0;        // levels to play by themselves (0: a person plays)
    int adSeconds = 5;
    double adFail = 0;            // share of the local ad service's start-ups, loads and shows that fail
    bool externalTaps = false;    // the program's taps are performed by the front end (web build)
    bool redrawAlways = false;    // draw every frame, changed or not (to compare with drawing on change)
    bool help = false;
    bool exportProgress = false;  // print the saved progress as a code and exit
    std::string importProgress;   // a progress code to save in place of the player's record, then exit
    std::string dailyDate;        // YYYY-MM-DD: the UTC date the daily puzzle is of ("" : today's)
    bool printDaily = false;      // print the daily board's level line and par, then exit

    // Parses argv (or a page's query string turned into flags); on a bad flag returns false and sets
    // error (the executable then exits with 2). Numbers are whole decimal numbers within each flag's
    // range; text values may not be empty.
    static bool Parse(const std::vector<std::string>& args, AppFlags& out, std::string& error);
    static const char* Usage();
};
