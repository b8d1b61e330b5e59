// Gem counter.
#include "game/screens/UITopDiamond.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/ui/SoundMgr.h"

// Shows the gold total as text and animates its changes. RefreshDiamondCount writes the current
// total at once, while PlayDiamondFly starts a task that sets the text back to LastGoldCount and
// raises it towards GoldCount as the gems land one by one.
void UITopDiamond::Load(engine::PropReader& p) {
    p.ComponentRef("tDiamond", tDiamond);
    p.ObjectRef("tfDiamondEffect", tfDiamondEffect);
    p.ObjectRef("tfDiamondIcon", tfDiamondIcon);
}

void UITopDiamond::ShowCount(int value) {
    if (auto* t = tDiamond.Get()) t->SetText(std::to_string(value));
}

void UITopDiamond::RefreshDiamondCount() {
    if (NormalDataHandler::Instance()) ShowCount(NormalDataHandler::Instance()->GoldCount());
}

void UITopDiamond::PlayDiamondFly() { engine::StartTask(this, DiamondFly()); }

engine::Task UITopDiamond::DiamondFly() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    engine::GameObject* effect = tfDiamondEffect.Get();
    if (!data || !effect || !tfDiamondIcon) co_return;
    // Both ends are read once, before the first wait, so a later change of the total does not bend
    // a fly already under way.
    const int old = data->LastGoldCount;
    const int target = data->GoldCount();
    ShowCount(old);
    effect->SetActive(true);
    std::vector<engine::Ref<engine::GameObject>> gems;
    for (size_t i = 0; i < effect->ChildCount(); ++i) {
        engine::GameObject* gem = effect->Child(i);
        gem->SetActive(true);
        gem->transform().SetLocalPosition(glm::vec3(float(engine::Random::Shared().Range(-100, 100)),
                                                     float(engine::Random::Shared().Range(-100, 100)), 0.0f));
        gems.emplace_back(gem);
    }
    const int n = int(gems.size());
    engine::Ref<UITopDiamond> self(this);
    for (int i = n - 1; i >= 0; --i) {
        // Resolved again on each round, since the gem or the icon may have been destroyed during
        // the wait.
        engine::GameObject* gem = gems[size_t(i)].Get();
        engine::GameObject* icon = tfDiamondIcon.Get();
        if (!gem || !icon) co_return;
        // Gems leave from the last child to the first, and t is the share that has landed once
        // this one arrives. With 5 gems and a change from 100 to 150, i = 4 shows 110, i = 3 shows
        // 120, and i = 0 gives t = 1 and exactly 150.
        const double t = std::clamp(1.0 - double(i) / double(n), 0.0, 1.0);
        const int shown = int(std::nearbyint(double(old) + double(target - old) * t));
        engine::Ref<engine::GameObject> gemRef(gem);
        // The number is fixed at launch but shown on landing; the references let a landing outlive
        // the counter or its gem.
        engine::Tween::Move(gem->transform(), icon->transform().Position(), 0.5f).OnComplete([self, gemRef, shown] {
            if (UITopDiamond* me = self.Get()) me->ShowCount(shown);
            if (SoundMgr::Instance()) SoundMgr::Instance()->PlaySound("102");
            if (engine::GameObject* g = gemRef.Get()) g->SetActive(false);
        });
        co_await engine::Wait(50);
    }
}
