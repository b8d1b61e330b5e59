// Device facts, with overrides for tests and command-line flags.
#include "engine/platform/Platform.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Keeps one process-wide record of device facts that the static Platform methods read and write.
// Language, date and UTC day are optionals: a set value wins, and an empty one falls back to the
// environment or the clock. Vibrations and announcements are recorded first and then passed to a
// callback if one is installed, so they can be read back where no device acts on them.
struct PlatformState {
    RuntimePlatform platform = RuntimePlatform::Other;
    std::optional<SystemLanguage> language;
    std::optional<LocalDate> today;
    std::optional<int32_t> utcDay;
    int vibrations = 0;
    int lastVibrationMs = 0;
    std::function<void(int)> vibrator;
    bool saveHeldElsewhere = false;
    std::function<void()> saveTaker;
    std::function<void(const std::string&)> announcer;
    std::string lastAnnouncement;
    bool prefersReducedMotion = false;
};

// Built on the first call, so code running during static initialisation finds it constructed. Its
// fields have no lock.
PlatformState& Facts() {
    static PlatformState s;
    return s;
}

}  // namespace

RuntimePlatform Platform::GetPlatform() { return Facts().platform; }
void Platform::SetPlatform(RuntimePlatform p) { Facts().platform = p; }

SystemLanguage Platform::ParseLanguage(const std::string& code) {
    std::string c;
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (char ch : code) c += char(std::tolower(static_cast<unsigned char>(ch)));
    auto starts = [&](const char* p) { return c.rfind(p, 0) == 0; };
    // The regional forms must be tested before the bare "zh" below, which would match them all:
    // "zh_CN.UTF-8" becomes "zh_cn.utf-8" and stops here.
    if (starts("zh-cn") || starts("zh_cn") || starts("zh-hans") || starts("zh_sg")) return SystemLanguage::ChineseSimplified;
    if (starts("zh-tw") || starts("zh_tw") || starts("zh-hant") || starts("zh_hk")) return SystemLanguage::ChineseTraditional;
    if (starts("zh")) return SystemLanguage::Chinese;
    // An unset LANG arrives as an empty string and counts as English, as do the C and POSIX
    // locales, "C.UTF-8" included.
    if (starts("en") || c.empty() || c == "c" || c == "posix" || starts("c.")) return SystemLanguage::English;
    static const std::pair<const char*, SystemLanguage> kCodes[] = {
        {"nl", SystemLanguage::Dutch},     {"fr", SystemLanguage::French},      {"de", SystemLanguage::German},
        {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},    {"pl", SystemLanguage::Polish},      {"pt", SystemLanguage::Portuguese},
        {"ru", SystemLanguage::Russian},   {"es", SystemLanguage::Spanish},     {"th", SystemLanguage::Thai},
        {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
    };
    // Only the two-letter code counts: "de_DE.UTF-8" is German, "den" is not.
    for (const auto& [code, lang] : kCodes)
        if (starts(code) && (c.size() == 2 || c[2] == '_' || c[2] == '-' || c[2] == '.')) return lang;
    return SystemLanguage::Other;
}

SystemLanguage Platform::GetSystemLanguage() {
    PlatformState& s = Facts();
    // LANG is read once and the result kept, so a later change to the variable goes unnoticed.
    if (!s.language) {
        const char* lang = std::getenv("LANG");
        s.language = ParseLanguage(lang ? lang : "");
    }
    return *s.language;
}

void Platform::SetSystemLanguage(SystemLanguage lang) { Facts().language = lang; }

LocalDate Platform::Today() {
    PlatformState& s = Facts();
    if (s.today) return *s.today;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: 126 and 0 give January 2026.
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void Platform::SetToday(const LocalDate& date) { Facts().today = date; }
void Platform::UseSystemDate() { Facts().today.reset(); }

int32_t Platform::UtcDay() {
    // The optional is tested, not its number, so a fixed day 0 still overrides the clock.
    if (const std::optional<int32_t>& fixed = Facts().utcDay) return *fixed;
    const std::time_t now = std::time(nullptr);
    // Division truncates towards zero, so a negative remainder takes one day off: -1 second gives
    // 0 - 1 = day -1, while 86400 gives day 1.
    return static_cast<int32_t>(now / 86400 - (now % 86400 < 0));
}

void Platform::SetUtcDay(std::optional<int32_t> day) { Facts().utcDay = day; }

void Platform::Announce(const std::string& text) {
    PlatformState& s = Facts();
    s.lastAnnouncement = text;
    if (s.announcer) s.announcer(text);
}

void Platform::SetAnnouncer(std::function<void(const std::string&)> speaker) { Facts().announcer = std::move(speaker); }

// The reference is to the shared string, so the next Announce changes what it shows.
const std::string& Platform::LastAnnouncement() { return Facts().lastAnnouncement; }

bool Platform::PrefersReducedMotion() { return Facts().prefersReducedMotion; }

void Platform::SetPrefersReducedMotion(bool reduce) { Facts().prefersReducedMotion = reduce; }

void Platform::Vibrate(int milliseconds) {
    PlatformState& s = Facts();
    s.vibrations++;
    s.lastVibrationMs = milliseconds;
    Log::Info("vibrate " + std::to_string(milliseconds) + " ms");
    if (s.vibrator) s.vibrator(milliseconds);
}

void Platform::SetVibrator(std::function<void(int)> vibrator) { Facts().vibrator = std::move(vibrator); }

bool Platform::SaveHeldElsewhere() { return Facts().saveHeldElsewhere; }
void Platform::SetSaveHeldElsewhere(bool held) { Facts().saveHeldElsewhere = held; }
void Platform::SetSaveTaker(std::function<void()> taker) { Facts().saveTaker = std::move(taker); }

// Does nothing without a taker. The held flag is left as it is here; only SetSaveHeldElsewhere
// changes it.
void Platform::TakeOverSave() {
    if (auto& taker = Facts().saveTaker) taker();
}

int Platform::VibrationCount() { return Facts().vibrations; }
int Platform::LastVibrationMs() { return Facts().lastVibrationMs; }

void Platform::TrimMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace engine
