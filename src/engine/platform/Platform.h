// Facts about the device: platform, system language, local date. Tests set them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class RuntimePlatform { Other, IPhonePlayer };
enum class SystemLanguage {
    English, ChineseSimplified, ChineseTraditional, Chinese, Other,
    Dutch, French, German, Indonesian, Italian, Japanese, Korean, Polish, Portuguese, Russian, Spanish, Thai,
    Ukrainian, Vietnamese
};

struct LocalDate {
    int year = 2026;
    int month = 1;
    int day = 1;
};

class Platform {
public:
    static RuntimePlatform GetPlatform();
    static void SetPlatform(RuntimePlatform p);

    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage lang);
    // Maps "en", "zh-CN", "zh_CN.UTF-8", ... to a language; unknown codes are Other.
    static SystemLanguage ParseLanguage(const std::string& code);

    // The device's local date; the system clock unless a test or flag has set one.
    static LocalDate Today();
    static void SetToday(const LocalDate& date);
    static void UseSystemDate();
    // The UTC day, counted from 1970-01-01: the system clock's unless a test or flag has fixed it
    // (unset again with nullopt).
    static int32_t UtcDay();
    static void SetUtcDay(std::optional<int32_t> day);

    // Vibration: desktops record the request in the log instead of shaking; a platform that can
    // shake (a phone's browser) installs a vibrator, which runs after the record.
    static void Vibrate(int milliseconds);
    static void SetVibrator(std::function<void(int milliseconds)> vibrator);
    static int VibrationCount();
    static int LastVibrationMs();

    // What a screen reader should say of a change (in the player's language, short). The platform
    // that speaks (a browser's live region) installs a speaker; every announcement is also kept,
    // the newest last, for tests and the log's readers.
    static void Announce(const std::string& text);
    static void SetAnnouncer(std::function<void(const std::string& text)> speaker);
    static const std::string& LastAnnouncement();

    // The system's wish for less motion (a browser's prefers-reduced-motion); false where the
    // platform says nothing. The game's own setting follows it until the player chooses.
    static bool PrefersReducedMotion();
    static void SetPrefersReducedMotion(bool reduce);

    // The save shared with other copies of the game (a browser's other tabs): true while another
    // holds it, in which case this one writes nothing; TakeOverSave asks for it (the platform's
    // taker, installed where there is such sharing).
    static bool SaveHeldElsewhere();
    static void SetSaveHeldElsewhere(bool held);
    static void SetSaveTaker(std::function<void()> taker);
    static void TakeOverSave();

    // Hands freed heap pages back to the system where its allocator can (glibc's); elsewhere (the
    // browser's) it does nothing.
    static void TrimMemory();
};

}  // namespace engine
