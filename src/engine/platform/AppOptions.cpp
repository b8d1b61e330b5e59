// Flag parsing, the engine's run flags and data folder resolution.
#include "engine/platform/AppOptions.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <utility>

namespace engine {

namespace {

// Decimal digits with an optional minus sign, nothing else: "2.7", "1e3", "0x10", "nan" and " 5"
// are not numbers here, and out-of-range values are refused rather than wrapped or clipped.
std::string ParseInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first character it cannot use, so "2.7" leaves ptr at the dot and is
    // refused here. An overlong number such as 99999999999999999999 is read to its end and goes on
    // to the range message below.
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end) return "a whole number";
    if (ec == std::errc::result_out_of_range || v < lo || v > hi)
        return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    out = v;
    return "";
}

}  // namespace

// The setter keeps a reference to the field, which must outlive the Flag. The null needs tells
// ParseAll to take no value after the name.
Flag Flag::Switch(const char* name, bool& field) {
    return {name, nullptr, [&field](const std::string&) {
                field = true;
                return std::string();
            }};
}

Flag Flag::Integer(const char* name, const char* needs, int64_t lo, int64_t hi, std::function<void(int64_t)> assign) {
    return {name, needs, [lo, hi, assign = std::move(assign)](const std::string& v) {
                int64_t n = 0;
                std::string why = ParseInteger(v, lo, hi, n);
                // assign sees only values within [lo, hi], so its narrowing casts lose nothing as
                // long as the bounds fit the target type.
                if (why.empty()) assign(n);
                return why;
            }};
}

Flag Flag::Share(const char* name, const char* needs, double& field) {
    return {name, needs, [&field](const std::string& v) {
                // Checked by hand and then read by strtod: the web build's C++ library has no
                // floating-point from_chars.
                size_t digits = 0, dots = 0;
                bool plain = true;
                for (size_t i = 0; i < v.size(); ++i) {
                    if (v[i] >= '0' && v[i] <= '9') ++digits;
                    else if (v[i] == '.') ++dots;
                    else if (v[i] != '-' || i != 0) plain = false;
                }
                // Text that failed the check becomes -1.0, which the range test then refuses along
                // with real negatives such as "-0.5". Both ".5" and "1." pass.
                const double d = plain && digits > 0 && dots <= 1 ? std::strtod(v.c_str(), nullptr) : -1.0;
                if (!(d >= 0.0 && d <= 1.0)) return std::string("a number from 0 to 1");
                field = d;
                return std::string();
            }};
}

Flag Flag::Text(const char* name, const char* needs, std::string& field) {
    return {name, needs, [&field](const std::string& v) {
                // An empty field means "not given" to Check and ResolveDataDir, so an empty value
                // is refused rather than stored.
                if (v.empty()) return std::string("a value that is not empty");
                field = v;
                return std::string();
            }};
}

// Fields are written as the arguments are read: those before a bad one keep their new values when
// this returns false, and a repeated flag ends with its last value.
bool Flag::ParseAll(const std::vector<Flag>& flags, const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* flag = nullptr;
        // The search does not stop at a match, so of two flags with the same name the later in the
        // table is used.
        for (const Flag& f : flags)
            if (a == f.name) flag = &f;
        if (!flag) {
            error = "unknown option \"" + a + "\"";
            return false;
        }
        std::string value;
        if (flag->needs) {
            if (i + 1 >= args.size()) {
                error = a + " needs " + flag->needs;
                return false;
            }
            // The next argument is the value whatever it looks like: "--seed --headless" fails as
            // a bad seed, not as a missing one.
            value = args[++i];
        }
        // A width of 10 gives: --width needs a width (a whole number from 64 to 16384), not "10".
        if (std::string why = flag->set(value); !why.empty()) {
            error = a + " needs " + flag->needs + " (" + why + "), not \"" + value + "\"";
            return false;
        }
    }
    return true;
}

// The setters write into this very object, so the flags must not be used after it is gone, and a
// copy of the options is not changed by them.
std::vector<Flag> AppOptions::Flags() {
    return {
        Flag::Switch("--headless", headless),
        Flag::Integer("--frames", "a frame count", 0, INT64_MAX, [this](int64_t n) { frames = n; }),
        Flag::Text("--data-dir", "a folder", dataDir),
        Flag::Text("--assets", "a folder", assetDir),
        Flag::Integer("--seed", "a seed", 0, UINT32_MAX, [this](int64_t n) { seed = uint32_t(n); }),
        Flag::Integer("--width", "a width", 64, 16384, [this](int64_t n) { width = int(n); }),
        Flag::Integer("--height", "a height", 64, 16384, [this](int64_t n) { height = int(n); }),
        Flag::Text("--screenshot", "a file", screenshot),
        Flag::Integer("--at-ms", "a time in ms", 0, 86'400'000, [this](int64_t n) { screenshotAtMs = n; }),
        Flag::Text("--language", "a language code", language),
    };
}

// Run this after ParseAll, as the two flags may come in either order.
bool AppOptions::Check(std::string& error) const {
    if (headless && !screenshot.empty()) {
        error = "--screenshot needs a window: it cannot be used with --headless";
        return false;
    }
    return true;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed escape stays as it was written, so Parse reports what the address really said.
std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// The query is split at "&" and at the first "=" before anything is decoded, so an escaped "%26"
// or "%3D" stays part of its name or value.
std::vector<std::string> AppOptions::ArgsFromQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        // Without another "&" the pair was the whole rest, and the empty view ends the loop.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string name = PercentDecode(pair.substr(0, eq));
        if (name.empty()) continue;
        args.push_back("--" + name);
        // An empty value adds no argument, so "headless=" means the same as "headless".
        if (eq != std::string_view::npos && eq + 1 < pair.size()) args.push_back(PercentDecode(pair.substr(eq + 1)));
    }
    return args;
}

std::string AppOptions::ResolveDataDir() const {
    if (!dataDir.empty()) return dataDir;
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/spindle";
    const char* home = std::getenv("HOME");
    // With no HOME the folder is relative to the working directory: "./.local/share/spindle".
    return std::string(home && *home ? home : ".") + "/.local/share/spindle";
}

}  // namespace engine
