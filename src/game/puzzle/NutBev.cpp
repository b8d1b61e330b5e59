// A nut: skins, hiding in mask levels and the fade when it is uncovered, landing effect.
#include "puzzle/NutBev.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "playerdata/NormalDataHandler.h"

void NutBev::Load(engine::PropReader& p) {
    p.ObjectRef("modelRoot", modelRoot);
    p.ObjectRef("ps", ps);
}

void NutBev::Init(int32_t c, bool bMask) {
    color = c;
    bMasking = bMask;
    RefreshSkin(NormalDataHandler::Instance->CurrSelectNutId());
}

engine::GameObject* NutBev::ShownSkin() const {
    engine::GameObject* root = modelRoot.Get();
    if (!root) return nullptr;
    for (size_t k = 0; k < root->ChildCount(); ++k)
        if (root->Child(k)->ActiveSelf()) return root->Child(k);
    return nullptr;
}

void NutBev::RefreshSkin(int32_t skinId) {
    engine::GameObject* root = modelRoot.Get();
    if (!root) return;
    for (size_t k = 0; k < root->ChildCount(); ++k) root->Child(k)->SetActive(false);
    engine::GameObject* skin = skinId >= 1 ? root->Child(size_t(skinId - 1)) : nullptr;
    if (!skin) {
        engine::Log::Warning("NutBev: no model for skin " + std::to_string(skinId));
        return;
    }
    skin->SetActive(true);
    if (bMasking && !bOwnColorsSaved_) {
        // Only the first hiding knows the nut's own colours; a later skin change starts from grey.
        bOwnColorsSaved_ = true;
    }
}

void NutBev::ClearMask() {
    if (!bMasking) return;
    bMasking = false;
    engine::StartTask(gameObject(), IeClearMask());
}

engine::Task NutBev::IeClearMask() {
    auto& time = engine::Runtime::Current().time();
    double start = time.GameTime();
    co_await engine::NextFrame();
    while (time.GameTime() - start <= double(kMaskFadeSeconds)) co_await engine::NextFrame();
}

void NutBev::PlayDownEffect() {
    if (engine::GameObject* effect = ps.Get()) effect->SetActive(true);
}
