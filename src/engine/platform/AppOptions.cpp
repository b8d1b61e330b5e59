// Flag parsing and data folder resolution.
#include "engine/platform/AppOptions.h"

#include <charconv>
#include <cstdlib>
#include <functional>

namespace engine {

namespace {

// One flag: its name, what its value is (null for a switch) and how it lands in the options.
// The setter gets the value and returns "" or what is wrong with it.
struct Flag {
    const char* name;
    const char* needs;
    std::function<std::string(AppOptions&, const std::string&)> set;
};

// Decimal digits with an optional minus sign, nothing else: "2.7", "1e3", "0x10", "nan" and " 5"
// are not numbers here, and out-of-range values are refused rather than wrapped or clipped.
std::string ParseInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end) return "a whole number";
    if (ec == std::errc::result_out_of_range || v < lo || v > hi)
        return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    out = v;
    return "";
}

template <class Assign>
Flag Integer(const char* name, const char* needs, int64_t lo, int64_t hi, Assign assign) {
    return {name, needs, [lo, hi, assign](AppOptions& o, const std::string& v) {
                int64_t n = 0;
                std::string why = ParseInteger(v, lo, hi, n);
                if (why.empty()) assign(o, n);
                return why;
            }};
}

// A decimal fraction within [0, 1]; "nan", "inf" and exponents are not.
Flag Share(const char* name, const char* needs, double AppOptions::*field) {
    return {name, needs, [field](AppOptions& o, const std::string& v) {
                // Checked by hand and then read by strtod: the web build's C++ library has no
                // floating-point from_chars.
                size_t digits = 0, dots = 0;
                bool plain = true;
                for (size_t i = 0; i < v.size(); ++i) {
                    if (v[i] >= '0' && v[i] <= '9') ++digits;
                    else if (v[i] == '.') ++dots;
                    else if (v[i] != '-' || i != 0) plain = false;
                }
                const double d = plain && digits > 0 && dots <= 1 ? std::strtod(v.c_str(), nullptr) : -1.0;
                if (!(d >= 0.0 && d <= 1.0)) return std::string("a number from 0 to 1");
                o.*field = d;
                return std::string();
            }};
}

Flag Text(const char* name, const char* needs, std::string AppOptions::*field) {
    return {name, needs, [field](AppOptions& o, const std::string& v) {
                if (v.empty()) return std::string("a value that is not empty");
                o.*field = v;
                return std::string();
            }};
}

Flag Switch(const char* name, bool AppOptions::*field) {
    return {name, nullptr, [field](AppOptions& o, const std::string&) {
                o.*field = true;
                return std::string();
            }};
}

const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        Switch("--headless", &AppOptions::headless),
        Switch("--help", &AppOptions::help),
        Switch("-h", &AppOptions::help),
        Integer("--frames", "a frame count", 0, INT64_MAX, [](AppOptions& o, int64_t n) { o.frames = n; }),
        Integer("--autoplay", "a level count", 1, 1'000'000, [](AppOptions& o, int64_t n) { o.autoplay = int(n); }),
        Text("--data-dir", "a folder", &AppOptions::dataDir),
        Text("--assets", "a folder", &AppOptions::assetDir),
        Integer("--seed", "a seed", 0, UINT32_MAX, [](AppOptions& o, int64_t n) { o.seed = uint32_t(n); }),
        Integer("--width", "a width", 64, 16384, [](AppOptions& o, int64_t n) { o.width = int(n); }),
        Integer("--height", "a height", 64, 16384, [](AppOptions& o, int64_t n) { o.height = int(n); }),
        Text("--screenshot", "a file", &AppOptions::screenshot),
        Integer("--at-ms", "a time in ms", 0, 86'400'000, [](AppOptions& o, int64_t n) { o.screenshotAtMs = n; }),
        Integer("--ad-seconds", "seconds", 0, 3600, [](AppOptions& o, int64_t n) { o.adSeconds = int(n); }),
        Share("--ad-fail", "a failure rate", &AppOptions::adFail),
        Text("--language", "a language code", &AppOptions::language),
        Switch("--external-taps", &AppOptions::externalTaps),
        Switch("--export-progress", &AppOptions::exportProgress),
        Text("--import-progress", "a progress code", &AppOptions::importProgress),
    };
    return flags;
}

}  // namespace

const char* AppOptions::Usage() {
    return "usage: spindle [--headless [--frames N] [--autoplay N]] [--data-dir DIR] [--assets DIR]\n"
           "               [--seed N] [--width W --height H] [--screenshot FILE --at-ms T]\n"
           "               [--ad-seconds S] [--ad-fail RATE] [--language L]\n"
           "       spindle --export-progress [--data-dir DIR]\n"
           "       spindle --import-progress CODE [--data-dir DIR]\n"
           "in a browser the page's query string gives the same flags without dashes (?autoplay=3&seed=1);\n"
           "there --external-taps hands the autoplay's taps to the page, which performs them by touch\n";
}

bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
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
            value = args[++i];
        }
        if (std::string why = flag->set(o, value); !why.empty()) {
            error = a + " needs " + flag->needs + " (" + why + "), not \"" + value + "\"";
            return false;
        }
    }
    if (o.exportProgress && !o.importProgress.empty()) {
        error = "--export-progress and --import-progress cannot be used together";
        return false;
    }
    if (o.headless && !o.screenshot.empty()) {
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
            out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> AppOptions::ArgsFromQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const std::string name = PercentDecode(pair.substr(0, eq));
        if (name.empty()) continue;
        args.push_back("--" + name);
        if (eq != std::string_view::npos && eq + 1 < pair.size()) args.push_back(PercentDecode(pair.substr(eq + 1)));
    }
    return args;
}

std::string AppOptions::ResolveDataDir() const {
    if (!dataDir.empty()) return dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/spindle";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/spindle";
}

}  // namespace engine
