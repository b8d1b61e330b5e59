// Display texts of one language.
#include "game/config/DTLocalization.h"

#include "engine/platform/Log.h"
#include "game/config/DataTableError.h"


namespace {

using Row = ConfigPB::Localization;
using Column = const std::string& (Row::*)() const;

// The column that holds a language's texts, or null when it has none.
Column ColumnOf(engine::SystemLanguage lang) {
    using L = engine::SystemLanguage;
    switch (lang) {
        case L::Dutch: return &Row::dutch;
        case L::English: return &Row::english;
        case L::French: return &Row::french;
        case L::German: return &Row::german;
        case L::Indonesian: return &Row::indonesian;
        case L::Italian: return &Row::italian;
        case L::Japanese: return &Row::japanese;
        case L::Korean: return &Row::korean;
        case L::Polish: return &Row::polish;
        case L::Portuguese: return &Row::portuguese;
        case L::Russian: return &Row::russian;
        case L::Spanish: return &Row::spanish;
        case L::Thai: return &Row::thai;
        case L::Ukrainian: return &Row::ukrainian;
        case L::Vietnamese: return &Row::vietnamese;
        case L::ChineseSimplified: return &Row::chinesesimplified;
        case L::ChineseTraditional: return &Row::chinesetraditional;
        // Neither value names a single column, so both take the same route as a language without
        // texts: GetText then falls back to English.
        case L::Chinese:
        case L::Other: return nullptr;
    }
    return nullptr;
}

}  // namespace

// A single pass over the rows fills both sets of maps: the chosen language's column and the
// English fallback.
DTLocalization::DTLocalization(const ConfigPB::Table& table, engine::SystemLanguage systemLanguage)
    : language(systemLanguage) {
    Column column = ColumnOf(systemLanguage);
    hasColumn = column != nullptr;
    for (const Row& row : table.localization()) {
        // The module number becomes an array index below, so it is checked first. With two
        // modules, 2 is rejected with "outside 0..1".
        int module = row.moduletype();
        if (module < 0 || module >= int(arrModuleLocalization.size()))
            throw DataTableError("Localization: key \"" + row.key() + "\" has module index " + std::to_string(module) +
                                 ", outside 0.." + std::to_string(arrModuleLocalization.size() - 1));
        // This comes before the column check so that a language without a column still gets its
        // English texts. Empty texts are left out, so a key found in arrModuleEnglish has
        // something to show.
        if (!row.english().empty()) arrModuleEnglish[module].emplace(row.key(), row.english());
        if (!column) continue;
        // An untranslated row is stored with its empty text, which lets a repeated key be noticed
        // even then. Readers must therefore treat an empty entry like an absent one.
        if (!arrModuleLocalization[module].emplace(row.key(), (row.*column)()).second)
            throw DataTableError("Localization: duplicate key \"" + row.key() + "\" in module " +
                                 ModuleName(LocalizationModuleType(module)));
    }
    if (!hasColumn) engine::Log::Warning("DTLocalization: the system language has no column; texts are shown in English");
    Instance = this;
}

DTLocalization::~DTLocalization() {
    if (Instance == this) Instance = nullptr;
}

const char* DTLocalization::ModuleName(LocalizationModuleType m) {
    switch (m) {
        case LocalizationModuleType::Global: return "Global";
        case LocalizationModuleType::Uihall: return "Uihall";
    }
    return "?";
}

std::string DTLocalization::GetString(LocalizationModuleType m, const std::string& key) const {
    const TextMap& map = arrModuleLocalization.at(size_t(m));
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

// Unlike GetTextFormat, this never turns to English, and a DataTableError from Format reaches the
// caller.
std::string DTLocalization::GetStringFormat(LocalizationModuleType m, const std::string& key,
                                            const std::vector<std::string>& args) const {
    const TextMap& map = arrModuleLocalization.at(size_t(m));
    auto it = map.find(key);
    // For the key "title" in Uihall this gives "Not Config Uihall:title".
    if (it == map.end() || it->second.empty()) return Format("Not Config {0}:{1}", {ModuleName(m), key});
    return Format(it->second, args);
}

std::string DTLocalization::GetText(LocalizationModuleType m, const std::string& key) const {
    const TextMap& map = arrModuleLocalization.at(size_t(m));
    if (auto it = map.find(key); it != map.end() && !it->second.empty()) return it->second;
    const std::string where = std::string(ModuleName(m)) + ":" + key;
    const TextMap& english = arrModuleEnglish.at(size_t(m));
    auto it = english.find(key);
    if (it == english.end()) {
        // Including the module in the remembered string lets the same key in two modules be logged
        // once for each, however often a screen asks.
        if (warned.insert(where).second) engine::Log::Error("DTLocalization: no text for " + where);
        return key;
    }
    // Without a column every text would end up here, so the constructor's one warning stands for
    // them all.
    if (hasColumn && warned.insert(where).second)
        engine::Log::Warning("DTLocalization: " + where + " has no text in this language; showing English");
    return it->second;
}

std::string DTLocalization::GetEnglishText(LocalizationModuleType m, const std::string& key) const {
    const TextMap& english = arrModuleEnglish.at(size_t(m));
    auto it = english.find(key);
    return it == english.end() ? std::string() : it->second;
}

// Only DataTableError is caught. The error is logged on every failing call, not once per key as in
// GetText.
std::string DTLocalization::GetTextFormat(LocalizationModuleType m, const std::string& key,
                                          const std::vector<std::string>& args) const {
    const std::string text = GetText(m, key);
    try {
        return Format(text, args);
    } catch (const DataTableError& e) {
        engine::Log::Error(std::string("DTLocalization: ") + ModuleName(m) + ":" + key + ": " + e.what());
        return text;
    }
}

// Edits made through this reference show in the next look-up; the English fallback is held
// separately and keeps its texts.
DTLocalization::TextMap& DTLocalization::GetList_ByModule(LocalizationModuleType m) {
    return arrModuleLocalization.at(size_t(m));
}

// One pass from left to right; inserted values are not scanned again, so braces inside them stay
// as they are. "{1} of {0}" with "5" and "2" gives "2 of 5", and surplus values are ignored.
std::string DTLocalization::Format(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw DataTableError("format \"" + std::string(format) + "\": stray '}' at " + std::to_string(i));
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as the literal
        // "{0}".
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        size_t close = format.find('}', i + 1);
        // With no closing brace the body is left empty, and the check below throws.
        std::string_view body = format.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
        size_t index = 0;
        // Nine digits at most keep the index within 999999999, which fits even a 32-bit size_t. An
        // empty "{}" is refused too.
        bool digits = !body.empty() && body.size() <= 9;
        for (char d : body) {
            if (d < '0' || d > '9') digits = false;
            else index = index * 10 + size_t(d - '0');
        }
        if (close == std::string_view::npos || !digits)
            throw DataTableError("format \"" + std::string(format) + "\": bad placeholder at " + std::to_string(i));
        // Indexes start at 0, so "{2}" needs three values.
        if (index >= args.size())
            throw DataTableError("format \"" + std::string(format) + "\": placeholder {" + std::string(body) +
                                 "} but " + std::to_string(args.size()) + " value(s) passed");
        out += args[index];
        // Stops on the closing brace; the loop's own increment steps past it.
        i = close;
    }
    return out;
}
