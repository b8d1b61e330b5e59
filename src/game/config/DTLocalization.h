// Display texts of one language, per module, with "{0}"-style placeholders filled on request.
#pragma once

#include <array>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/platform/Platform.h"
#include "game/config/PbDataTable.pb.h"
#include "game/framework/Game.h"

class DTLocalization {
public:
    using TextMap = std::unordered_map<std::string, std::string>;

    // The program's own module names; member 1 reads "Uihall" in the fallback text.
    enum class LocalizationModuleType { Global = 0, Uihall = 1 };

    // The one of the current runtime's game; null while there is none.
    static DTLocalization* Instance() { return Game::Slot<DTLocalization>(); }

    // Keeps the column of one language only; a language without a column keeps nothing. A key
    // repeated within a module, or a module other than Global and UIHall, throws DataTableError.
    DTLocalization(const ConfigPB::Table& table, engine::SystemLanguage systemLanguage);
    ~DTLocalization();
    DTLocalization(const DTLocalization&) = delete;
    DTLocalization& operator=(const DTLocalization&) = delete;

    // The text, or "" when the key is absent or its text is empty.
    std::string GetString(LocalizationModuleType localizationModuleType, const std::string& key) const;

    // The text with "{0}", "{1}", ... replaced by the values and "{{" / "}}" by one brace; when the
    // text is absent or empty, "Not Config {module}:{key}". A placeholder naming a value that was
    // not passed, or a stray brace, throws DataTableError.
    std::string GetStringFormat(LocalizationModuleType localizationModuleType, const std::string& key,
                                const std::vector<std::string>& args) const;
    template <class A>
    std::string GetStringFormat(LocalizationModuleType m, const std::string& key, const A& a0) const {
        return GetStringFormat(m, key, std::vector<std::string>{ToText(a0)});
    }
    template <class A, class B>
    std::string GetStringFormat(LocalizationModuleType m, const std::string& key, const A& a0, const B& a1) const {
        return GetStringFormat(m, key, std::vector<std::string>{ToText(a0), ToText(a1)});
    }
    template <class A, class B, class C>
    std::string GetStringFormat(LocalizationModuleType m, const std::string& key, const A& a0, const B& a1,
                                const C& a2) const {
        return GetStringFormat(m, key, std::vector<std::string>{ToText(a0), ToText(a1), ToText(a2)});
    }

    // What a screen shows for a key: the chosen language's text; when that is empty or absent, the
    // English text, with one warning per key; when even English lacks it, the key itself (one error).
    std::string GetText(LocalizationModuleType localizationModuleType, const std::string& key) const;
    // GetText with "{0}", "{1}", ... filled; a text whose placeholders name values that were not
    // passed is shown unfilled, with an error, rather than breaking the screen.
    std::string GetTextFormat(LocalizationModuleType localizationModuleType, const std::string& key,
                              const std::vector<std::string>& args) const;
    template <class... A>
    std::string GetTextFormat(LocalizationModuleType m, const std::string& key, const A&... a) const {
        return GetTextFormat(m, key, std::vector<std::string>{ToText(a)...});
    }
    // The English text of a key ("" when it has none): what the screens were drawn for.
    std::string GetEnglishText(LocalizationModuleType localizationModuleType, const std::string& key) const;
    // The language whose column this accessor keeps.
    engine::SystemLanguage Language() const { return language; }

    // The module's live map, not a copy.
    TextMap& GetList_ByModule(LocalizationModuleType localizationModuleType);

    // Fills placeholders of `format` from `args`; public so that screens can format their own texts.
    static std::string Format(std::string_view format, const std::vector<std::string>& args);
    static const char* ModuleName(LocalizationModuleType localizationModuleType);

    std::array<TextMap, 2> arrModuleLocalization;

private:
    // English, kept beside the chosen column so that a text nobody translated still reads.
    std::array<TextMap, 2> arrModuleEnglish;
    engine::SystemLanguage language = engine::SystemLanguage::English;
    bool hasColumn = true;
    mutable std::set<std::string> warned;

    // A value's ordinary text form: numbers as the shortest decimal that reads back the same.
    template <class T>
    static std::string ToText(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, v);
            return std::string(buf, res.ptr);
        } else {
            return std::string(v);
        }
    }
};
