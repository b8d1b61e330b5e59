/*
 * Looks up a button's spoken text afresh on each call, so changed args show in the next one; Load
 * requires a key and leaves the module at its default when none is named.
 */
#include "game/ui/SpokenName.h"

#include "engine/core/PropReader.h"

std::string SpokenName::Text() const {
    DTLocalization* loc = DTLocalization::Instance();
    return loc ? loc->GetTextFormat(module, key, args) : std::string();
}

void SpokenName::Load(engine::PropReader& p) {
    if (!p.String("key", key) || key.empty()) p.Fail("key", "a spoken name needs the key of its text");
    std::string m;
    if (p.String("module", m)) {
        if (m == "Global") module = DTLocalization::LocalizationModuleType::Global;
        else if (m == "UIHall") module = DTLocalization::LocalizationModuleType::Uihall;
        else p.Fail("module", "unknown module \"" + m + "\" (Global or UIHall)");
    }
}
