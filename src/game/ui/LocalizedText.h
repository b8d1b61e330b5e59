// A label whose text is named by a key of the localisation table, in the language chosen at start-up.
#pragma once

#include <string>
#include <vector>

#include "config/DTLocalization.h"
#include "engine/core/Component.h"

class LocalizedText : public engine::Component {
public:
    std::string key;
    DTLocalization::LocalizationModuleType module = DTLocalization::LocalizationModuleType::Uihall;

    // A screen text by key (module UIHall unless named), English when the language lacks it.
    // Before the table is loaded there is nothing to say: the empty string.
    static std::string Of(const std::string& key,
                          DTLocalization::LocalizationModuleType m = DTLocalization::LocalizationModuleType::Uihall);
    template <class... A>
    static std::string Format(const std::string& key, const A&... args) {
        DTLocalization* loc = DTLocalization::Instance;
        return loc ? loc->GetTextFormat(DTLocalization::LocalizationModuleType::Uihall, key, args...) : std::string();
    }

    // Other scripts' fonts behind the labels' own, the language's own Han shapes first.
    static void UseFontsFor(engine::SystemLanguage language);

    void Awake() override;
    void Update() override;
    void Load(engine::PropReader& props) override;

private:
    // The launch scene's labels exist before the table does; they fill in once it is loaded.
    bool Apply();
    bool applied = false;
};
