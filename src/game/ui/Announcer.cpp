// The screen reader's lines.
#include "game/ui/Announcer.h"

#include <map>

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "game/config/DTLocalization.h"
#include "game/ui/LocalizedText.h"

namespace {

// The last line said and the frame it was said in: a second line in that frame joins it.
struct Spoken {
    // Compared by address and never followed, so that equal frame numbers from two runtimes do not
    // join their lines.
    const engine::Runtime* runtime = nullptr;
    int64_t frame = -1;
    // Holds the whole joined line, so a third line in the frame extends both earlier ones.
    std::string text;
};
Spoken& LastSpoken() {
    static Spoken spoken;
    return spoken;
}

// One table for the whole process, built on first use. It holds functions rather than texts, so a
// title is looked up when it is asked for, not when the table is built.
std::map<std::string, std::function<std::string()>>& Titles() {
    // Screens whose title is a fixed text; the playing screen adds its own (the level).
    static std::map<std::string, std::function<std::string()>> titles = [] {
        std::map<std::string, std::function<std::string()>> t;
        for (auto [ui, key] : {std::pair<const char*, const char*>{"UIMain", "GameTitle"},
                               {"UIPause", "Paused"},
                               {"UIShop", "Customize"},
                               {"UIStore", "FreeGems"},
                               {"UILevelComplete", "LevelComplete"},
                               {"UISpecialLevelTip", "SpecialLevel"}}) {
            // The closure keeps its own copy of the key, since it outlives this loop.
            const std::string k = key;
            t[ui] = [k] { return LocalizedText::Of(k); };
        }
        return t;
    }();
    return titles;
}

}  // namespace

// Each call announces at once; a later line in the same frame announces again with the earlier
// text in front. "Paused" followed by "PLAY, button" gives "Paused", then "Paused" + Joint() +
// "PLAY, button". Empty text is dropped and leaves the remembered line alone, and without a
// runtime there is no frame to share, so nothing is joined.
void Announcer::Say(const std::string& text) {
    if (text.empty()) return;
    Spoken& last = LastSpoken();
    engine::Runtime* rt = engine::Runtime::HasCurrent() ? &engine::Runtime::Current() : nullptr;
    const int64_t frame = rt ? rt->time().FrameCount() : -1;
    std::string line = text;
    if (rt && rt == last.runtime && frame == last.frame && !last.text.empty() && last.text != text)
        line = last.text + Joint() + text;
    last = {rt, frame, line};
    engine::Platform::Announce(line);
}

// Id 3 reads the key "A11yColour3"; an id outside 1 to kColourCount gives an empty string without
// a look-up.
std::string Announcer::ColourName(int32_t color) {
    if (color < 1 || color > kColourCount) return {};
    return LocalizedText::Of("A11yColour" + std::to_string(color));
}

// Hidden is tested first, so the colour of a hidden nut is not spoken even when the nut carries
// one.
std::string Announcer::NutName(const Nut& nut) {
    return nut.hidden ? LocalizedText::Of("A11yHiddenNut") : ColourName(nut.color);
}

// With index 2, 7 sticks, three nuts and height 4, the names are listed bottom first, the third is
// wrapped as the top one, room is 4 - 3 = 1, and the stick is announced as 3 of 7. A single nut is
// also the top one.
std::string Announcer::StickText(int index, int stickCount, const std::vector<Nut>& nuts, int height) {
    std::string list;
    const std::string separator = LocalizedText::Of("A11ySeparator");
    for (size_t i = 0; i < nuts.size(); ++i) {
        const std::string name = NutName(nuts[i]);
        list += (i ? separator : "") + (i + 1 == nuts.size() ? LocalizedText::Format("A11yOnTop", name) : name);
    }
    const int room = height - int(nuts.size());
    const std::string space = nuts.empty() ? LocalizedText::Of("A11yStickEmpty")
                            : room > 0     ? LocalizedText::Format("A11yRoomFor", room)
                                           : LocalizedText::Of("A11yStickFull");
    // An empty stick has no names before its state, so no separator is put in front.
    list += (list.empty() ? "" : separator) + space;
    return LocalizedText::Format("A11yStick", index + 1, stickCount, list);
}

void Announcer::FocusedStick(int index, int stickCount, const std::vector<Nut>& nuts, int height) {
    Say(StickText(index, stickCount, nuts, height));
}

std::string Announcer::ButtonText(const std::string& label) { return LocalizedText::Format("A11yButton", label); }

void Announcer::FocusedButton(const std::string& label) { Say(ButtonText(label)); }

void Announcer::ScreenOpened(const std::string& uiName) { Say(ScreenTitle(uiName)); }

// An unlisted screen, or one whose function is empty, gives an empty title, which Say then
// ignores.
std::string Announcer::ScreenTitle(const std::string& uiName) {
    auto it = Titles().find(uiName);
    return it == Titles().end() || !it->second ? std::string() : it->second();
}

// Replaces any title the screen had, the fixed ones included. The function is kept and called
// later, so whatever it captures must still be valid whenever the screen opens.
void Announcer::SetTitleOf(const std::string& uiName, std::function<std::string()> title) {
    Titles()[uiName] = std::move(title);
}

std::string Announcer::CanvasLabel() { return LocalizedText::Of("A11yCanvas"); }

std::string Announcer::KeysHelp() { return LocalizedText::Of("A11yKeysHelp"); }

std::string Announcer::Joint() {
    const std::string joint = LocalizedText::Of("A11yJoin");
    return joint.empty() ? std::string(". ") : joint;
}

// Without a localization table the tag is "en", as it is for English and Other.
std::string Announcer::LanguageTag() {
    using L = engine::SystemLanguage;
    const DTLocalization* loc = DTLocalization::Instance();
    switch (loc ? loc->Language() : L::English) {
        case L::ChineseSimplified: return "zh-CN";
        case L::ChineseTraditional: return "zh-TW";
        case L::Chinese: return "zh";
        case L::Dutch: return "nl";
        case L::French: return "fr";
        case L::German: return "de";
        case L::Indonesian: return "id";
        case L::Italian: return "it";
        case L::Japanese: return "ja";
        case L::Korean: return "ko";
        case L::Polish: return "pl";
        case L::Portuguese: return "pt";
        case L::Russian: return "ru";
        case L::Spanish: return "es";
        case L::Thai: return "th";
        case L::Ukrainian: return "uk";
        case L::Vietnamese: return "vi";
        case L::English:
        case L::Other: break;
    }
    return "en";
}
