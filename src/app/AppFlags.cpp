// The game's own flags beside the engine's, and the usage text of them all.
#include "app/AppFlags.h"

#include "levels/LevelDaily.h"

// Turns a list of argument strings into an AppFlags: one parse over the engine's and the game's
// flags joined in a single list, then the checks that a flag's own entry does not cover. The usage
// text is fixed and not built from that list, so a new flag has to be added in both places.
const char* AppFlags::Usage() {
    return "usage: spindle [--headless [--frames N] [--autoplay N]] [--data-dir DIR] [--assets DIR]\n"
           "               [--seed N] [--width W --height H] [--screenshot FILE --at-ms T]\n"
           "               [--ad-seconds S] [--ad-fail RATE] [--language L] [--daily-date YYYY-MM-DD]\n"
           "               [--redraw-always]\n"
           "       spindle --export-progress [--data-dir DIR]\n"
           "       spindle --import-progress CODE [--data-dir DIR]\n"
           "       spindle --print-daily [--daily-date YYYY-MM-DD]\n"
           "in a browser the page's query string gives the same flags without dashes (?autoplay=3&seed=1);\n"
           "there --external-taps hands the autoplay's taps to the page, which performs them by touch\n";
}

bool AppFlags::Parse(const std::vector<std::string>& args, AppFlags& o, std::string& error) {
    using engine::Flag;
    std::vector<Flag> flags = o.run.Flags();
    flags.insert(flags.end(), {
        Flag::Switch("--help", o.help),
        Flag::Switch("-h", o.help),
        Flag::Integer("--autoplay", "a level count", 1, 1'000'000, [&o](int64_t n) { o.autoplay = int(n); }),
        Flag::Integer("--ad-seconds", "seconds", 0, 3600, [&o](int64_t n) { o.adSeconds = int(n); }),
        Flag::Share("--ad-fail", "a failure rate", o.adFail),
        Flag::Switch("--external-taps", o.externalTaps),
        Flag::Switch("--redraw-always", o.redrawAlways),
        Flag::Switch("--export-progress", o.exportProgress),
        Flag::Text("--import-progress", "a progress code", o.importProgress),
        Flag::Text("--daily-date", "a date YYYY-MM-DD", o.dailyDate),
        Flag::Switch("--print-daily", o.printDaily),
    });
    if (!Flag::ParseAll(flags, args, error)) return false;
    // main tests exportProgress first when it picks the command, so with both flags set the import
    // code would be dropped without a word.
    if (o.exportProgress && !o.importProgress.empty()) {
        error = "--export-progress and --import-progress cannot be used together";
        return false;
    }
    // The parsed day is thrown away and only the text is kept. main and App::Boot parse it again
    // and pass over a failure in silence, so a bad date has to be refused here.
    if (levels::DailyDate day; !o.dailyDate.empty() && !levels::ParseDailyDate(o.dailyDate, &day, &error)) {
        error = "--daily-date: " + error;
        return false;
    }
    return o.run.Check(error);
}
