// Command-line options shared by every way of running the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    int64_t frames = -1;  // headless: stop after this many frames (-1: run until stopped)
    int autoplay = 0;     // levels to play by themselves (0: a person plays)
    std::string dataDir;
    std::string assetDir;
    std::optional<uint32_t> seed;
    int width = 0, height = 0;  // 0: the backend's default
    std::string screenshot;
    int64_t screenshotAtMs = 0;
    int adSeconds = 5;
    double adFail = 0;  // share of the local ad service's start-ups, loads and shows that fail
    std::string language;
    bool externalTaps = false;  // the program's taps are performed by the front end (web build)
    bool help = false;
    bool exportProgress = false;  // print the saved progress as a code and exit
    std::string importProgress;   // a progress code to save in place of the player's record, then exit

    // Parses argv; on a bad flag returns false and sets error (the executable then exits with 2).
    // Numbers are whole decimal numbers within each flag's range; text values may not be empty.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static const char* Usage();
    // A web page's query string as flags: "?autoplay=2&headless" gives {"--autoplay", "2", "--headless"}
    // (names and values percent-decoded, "+" a space). Parse then checks them as it checks argv.
    static std::vector<std::string> ArgsFromQuery(std::string_view query);
    // --data-dir, else $XDG_DATA_HOME/spindle, else ~/.local/share/spindle.
    std::string ResolveDataDir() const;
};

}  // namespace engine
