// The engine's run options from the command line (window, data and assets, seed, language), and
// the flag table that a program adds its own flags to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One command-line flag: its name, what its value is (null for a switch) and where it lands. The
// setter gets the value and returns "" or what is wrong with it.
struct Flag {
    const char* name;
    const char* needs;
    std::function<std::string(const std::string&)> set;

    static Flag Switch(const char* name, bool& field);
    // Decimal digits with an optional minus sign within [lo, hi], nothing else.
    static Flag Integer(const char* name, const char* needs, int64_t lo, int64_t hi, std::function<void(int64_t)> assign);
    // A decimal fraction within [0, 1].
    static Flag Share(const char* name, const char* needs, double& field);
    // Any text but an empty one.
    static Flag Text(const char* name, const char* needs, std::string& field);

    // Sets what each argument names; on an unknown flag or a bad value returns false with the reason.
    static bool ParseAll(const std::vector<Flag>& flags, const std::vector<std::string>& args, std::string& error);
};

struct AppOptions {
    bool headless = false;
    int64_t frames = -1;  // headless: stop after this many frames (-1: run until stopped)
    std::string dataDir;
    std::string assetDir;
    std::optional<uint32_t> seed;
    int width = 0, height = 0;  // 0: the backend's default
    std::string screenshot;
    int64_t screenshotAtMs = 0;
    std::string language;

    // The engine's flags, writing into these options; a program parses them with its own.
    std::vector<Flag> Flags();
    // What no single flag can see: a screenshot needs a window.
    bool Check(std::string& error) const;
    // A web page's query string as flags: "?autoplay=2&headless" gives {"--autoplay", "2", "--headless"}
    // (names and values percent-decoded, "+" a space). The flags are then checked as argv's are.
    static std::vector<std::string> ArgsFromQuery(std::string_view query);
    // --data-dir, else $XDG_DATA_HOME/spindle, else ~/.local/share/spindle.
    std::string ResolveDataDir() const;
};

}  // namespace engine
