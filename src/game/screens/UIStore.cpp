// Gem store.
#include "game/screens/UIStore.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/config/DTGlobalCfg.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/screens/FreeGemAd.h"
#include "game/screens/UITopDiamond.h"
#include "game/services/RewardAdMgr.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIMgr.h"

namespace {
// One slot per table key: StoreAd1GoldCount .. StoreAd4GoldCount.
constexpr size_t kLadderKeys = 4;
}  // namespace

void UIStore::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnClose2", btnClose2);
    p.ComponentRef("topDiamondUI", topDiamondUI);
    p.ComponentRef("btnClose", btnClose);
    p.ObjectRef("tfContent", tfContent);
    p.ComponentRef("btnWatch", btnWatch);
}

void UIStore::OnInit() {
    UIBase::OnInit();
    // Both close buttons share one handler. The list holds pointers to the members, so BindClick
    // gets the real references and not copies.
    for (auto [ref, name] : {std::pair{&btnClose, "btnClose"}, std::pair{&btnClose2, "btnClose2"}})
        BindClick(*ref, name, [] { UIMgr::Instance()->CloseUI<UIStore>(false); });
    BindClick(btnWatch, "btnWatch", &UIStore::OnClickWatch);
    RefreshState();
    if (UITopDiamond* d = topDiamondUI.Get()) d->RefreshDiamondCount();
}

void UIStore::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

// Derives the whole ladder from the number of ads watched, n: slots below n are claimed, slot n is
// selected, later ones are neither. With four slots and n = 2, slots 0 and 1 are claimed, slot 2
// is selected and the watch button works; with n = 4 all are claimed, none is selected and the
// button is off.
void UIStore::RefreshState() {
    engine::GameObject* content = tfContent.Get();
    if (!content) return;
    const int n = NormalDataHandler::Instance()->StoreAdWatchCount();
    size_t slots = content->ChildCount();
    // Capped so that index + 1 below stays within the ladder's four keys.
    if (slots > kLadderKeys) {
        engine::Log::Error("UIStore: " + std::to_string(slots) + " slots, but the ladder has only " +
                           std::to_string(kLadderKeys) + " amounts; the extra slots stay as they are");
        slots = kLadderKeys;
    }
    for (size_t i = 0; i < slots; ++i) {
        engine::GameObject* slot = content->Child(i);
        const int index = int(i);
        if (engine::GameObject* g = slot->Find("ImageSelected")) g->SetActive(index == n);
        if (engine::GameObject* g = slot->Find("ImageClaimed")) g->SetActive(index < n);
        if (engine::GameObject* g = slot->Find("Step"))
            if (LocalizedText* l = g->GetComponent<LocalizedText>()) l->SetArgs(index + 1);
        // The cast relies on the amounts' keys being numbered 1 to 4 in slot order: slot 0 reads
        // key 1, slot 3 reads key 4. Renumbering that enum would put other values on the slots.
        if (engine::GameObject* g = slot->Find("ImageGem/Value"))
            if (engine::Text* t = g->GetComponent<engine::Text>())
                t->SetText(std::to_string(DTGlobalCfg::Instance()->GetIntByKey(ConfigPB::GlobalCfgKeyType(index + 1))));
    }
    // Uses the capped count, so extra children in the content do not keep the button enabled past
    // the last paid step.
    if (engine::Button* b = btnWatch.Get()) b->interactable = n < int(slots);
}

void UIStore::OnClickWatch() {
    RewardAdMgr* ads = RewardAdMgr::Instance();
    if (!ads) return;
    // A locked ladder pays nothing, whatever reaches the button.
    if (engine::Button* b = btnWatch.Get(); b && !b->interactable) return;
    // The callback runs on a later frame, when the store may be gone, so it holds a reference to
    // check and not a bare this.
    engine::Ref<UIStore> self(this);
    // Grant comes before the check so that the gems are paid even if the store no longer exists.
    // The redraw and the fly follow it because they read the state it leaves. The amount passed
    // along is read at the tap, for the record that covers a game ending before this callback.
    ads->ShowAd([self] {
        FreeGemAd::Grant();
        UIStore* me = self.Get();
        if (!me) return;
        me->RefreshState();
        if (UITopDiamond* d = me->topDiamondUI.Get()) d->PlayDiamondFly();
    }, btnWatch.Get(), {.gold = FreeGemAd::NextAmount(), .freeGemStep = true});
}
