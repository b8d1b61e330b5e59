// Localised labels.
#include "ui/LocalizedText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

std::string LocalizedText::Of(const std::string& key, DTLocalization::LocalizationModuleType m) {
    DTLocalization* loc = DTLocalization::Instance;
    return loc ? loc->GetText(m, key) : std::string();
}

void LocalizedText::UseFontsFor(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    std::vector<std::string> cjk = {"NotoSansCJKjp-Bold", "NotoSansCJKkr-Bold", "NotoSansCJKsc-Bold", "NotoSansCJKtc-Bold"};
    const size_t first = language == L::Korean ? 1 : language == L::ChineseSimplified ? 2
                       : language == L::ChineseTraditional || language == L::Chinese ? 3 : 0;
    std::rotate(cjk.begin(), cjk.begin() + long(first), cjk.begin() + long(first) + 1);
    std::vector<std::string> chain = {"NotoSansThai-Bold"};
    chain.insert(chain.end(), cjk.begin(), cjk.end());
    engine::Font::SetFallbacks(std::move(chain));
}

bool LocalizedText::Apply() {
    if (!DTLocalization::Instance) return false;
    if (engine::Text* t = gameObject()->GetComponent<engine::Text>()) t->text = Of(key, module);
    else engine::Log::Warning("LocalizedText: " + gameObject()->Name() + " has no Text for \"" + key + "\"");
    return true;
}

void LocalizedText::Awake() { applied = Apply(); }

void LocalizedText::Update() {
    if (!applied) applied = Apply();
}

void LocalizedText::Load(engine::PropReader& p) {
    if (!p.String("key", key) || key.empty()) p.Fail("key", "a localised label needs the key of its text");
    std::string m;
    if (p.String("module", m)) {
        if (m == "Global") module = DTLocalization::LocalizationModuleType::Global;
        else if (m == "UIHall") module = DTLocalization::LocalizationModuleType::Uihall;
        else p.Fail("module", "unknown module \"" + m + "\" (Global or UIHall)");
    }
}
