// Flag parsing and data folder resolution.
#include "engine/platform/AppOptions.h"

#include <cstdlib>
#include <stdexcept>

namespace engine {

const char* AppOptions::Usage() {
    return "usage: spindle [--headless [--frames N] [--autoplay N]] [--data-dir DIR] [--assets DIR]\n"
           "               [--seed N] [--width W --height H] [--screenshot FILE --at-ms T]\n"
           "               [--ad-seconds S] [--ad-fail RATE] [--language L]\n"
           "       spindle --export-progress [--data-dir DIR]\n"
           "       spindle --import-progress CODE [--data-dir DIR]\n";
}

bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        auto number = [&](const char* what, double& out) -> bool {
            const std::string* v = value(what);
            if (!v) return false;
            try {
                size_t used = 0;
                out = std::stod(*v, &used);
                if (used != v->size()) throw std::invalid_argument(*v);
            } catch (const std::exception&) {
                error = a + " needs " + what + ", not \"" + *v + "\"";
                return false;
            }
            return true;
        };
        auto bounded = [&](const char* what, double min, double& out) -> bool {
            if (!number(what, out)) return false;
            if (out < min) {
                error = a + " needs " + what + " of at least " + std::to_string(int64_t(min));
                return false;
            }
            return true;
        };
        auto share = [&](const char* what, double& out) -> bool {
            if (!number(what, out)) return false;
            if (out < 0.0 || out > 1.0) {
                error = a + " needs " + what + " from 0 to 1";
                return false;
            }
            return true;
        };
        auto text = [&](const char* what, std::string& out) -> bool {
            const std::string* v = value(what);
            if (v) out = *v;
            return v != nullptr;
        };
        double n = 0;
        bool ok = true;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") { ok = bounded("a frame count", 0, n); o.frames = int64_t(n); }
        else if (a == "--autoplay") { ok = bounded("a level count", 1, n); o.autoplay = int(n); }
        else if (a == "--data-dir") ok = text("a folder", o.dataDir);
        else if (a == "--assets") ok = text("a folder", o.assetDir);
        else if (a == "--seed") { ok = bounded("a number", 0, n); o.seed = uint32_t(int64_t(n)); }
        else if (a == "--width") { ok = bounded("a width", 64, n); o.width = int(n); }
        else if (a == "--height") { ok = bounded("a height", 64, n); o.height = int(n); }
        else if (a == "--screenshot") ok = text("a file", o.screenshot);
        else if (a == "--at-ms") ok = bounded("a time in ms", 0, o.screenshotAtMs);
        else if (a == "--ad-seconds") ok = bounded("seconds", 0, o.adSeconds);
        else if (a == "--ad-fail") ok = share("a failure rate", o.adFail);
        else if (a == "--language") ok = text("a language code", o.language);
        else if (a == "--export-progress") o.exportProgress = true;
        else if (a == "--import-progress") {
            ok = text("a progress code", o.importProgress);
            if (ok && o.importProgress.empty()) {
                error = a + " needs a progress code";
                ok = false;
            }
        }
        else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
        if (!ok) return false;
    }
    if (o.exportProgress && !o.importProgress.empty()) {
        error = "--export-progress and --import-progress cannot be used together";
        return false;
    }
    return true;
}

std::string AppOptions::ResolveDataDir() const {
    if (!dataDir.empty()) return dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/spindle";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/spindle";
}

}  // namespace engine
