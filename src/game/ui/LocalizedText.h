// A label whose text is named by a key of the localisation table, in the language chosen at start-up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/config/DTLocalization.h"

namespace engine {
class Text;
}

class LocalizedText : public engine::Component {
public:
    std::string key;
    DTLocalization::LocalizationModuleType module = DTLocalization::LocalizationModuleType::Uihall;
    // The most lines the text may take; 0: as many as the English text takes. A label with room for
    // more lines than English needs names it, so that a longer word wraps instead of shrinking.
    int maxLines = 0;

    // A screen text by key (module UIHall unless named), English when the language lacks it.
    // Before the table is loaded there is nothing to say: the empty string.
    static std::string Of(const std::string& key,
                          DTLocalization::LocalizationModuleType m = DTLocalization::LocalizationModuleType::Uihall);
    template <class... A>
    static std::string Format(const std::string& key, const A&... args) {
        DTLocalization* loc = DTLocalization::Instance();
        return loc ? loc->GetTextFormat(DTLocalization::LocalizationModuleType::Uihall, key, args...) : std::string();
    }

    // Other scripts' fonts behind the labels' own, the language's own Han shapes first.
    static void UseFontsFor(engine::SystemLanguage language);

    // Shrinks the label's font (down to kMinScale of its own size) until its text fits its rect:
    // some languages' words run longer than the button the English one was drawn for.
    // At most `maxLines` lines (0: as many as the rect's height holds), and no word broken.
    // On a button the text also keeps kButtonMargin of the button's width free on either side.
    static void FitToRect(engine::Text& t, float ownFontSize, int maxLines = 0);
    static constexpr float kMinScale = 0.7f;
    static constexpr float kButtonMargin = 0.08f;
    static constexpr float kIconGap = 0.02f;  // between the text and the button's icon
    // Whether the text holds letters of a script written without spaces, which lines break anywhere.
    static bool BreaksAnywhere(const std::string& text);
    // The widest line the label may draw on its button (canvas units), or infinity off a button.
    static float ButtonRoom(const engine::Text& t);

    // Shows another text of the table in this label from now on.
    void SetKey(const std::string& newKey);
    // Shows the key's text with these values put in ("AD {0}"), fitted as the key's own text is.
    template <class... A>
    void SetArgs(const A&... args) {
        formatted = Format(key, args...);
        applied = Apply();
    }

    void Awake() override;
    void Update() override;
    void Load(engine::PropReader& props) override;

private:
    // The launch scene's labels exist before the table does; they fill in once it is loaded.
    bool Apply();
    bool applied = false;
    std::string formatted;  // the key's text with its values put in, when a screen gave them
    float ownFontSize = 0.0f;
};
