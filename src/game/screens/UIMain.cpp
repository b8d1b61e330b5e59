// Main screen.
#include "game/screens/UIMain.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/screens/FreeGemAd.h"
#include "game/screens/UITopDiamond.h"
#include "game/services/RewardAdMgr.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UIMgr.h"

// Runs the main screen, from which the player starts the current level or the daily board, opens
// the shop or watches an ad for gems. OnInit binds the buttons and draws the labels; each start
// button prepares LevelPlayMgr, closes this screen and opens the playing screen. The daily and
// free-gem figures come from DailyPuzzle, FreeGemAd and NormalDataHandler.
void UIMain::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnTapToStart", btnTapToStart);
    p.ComponentRef("btnRemoveADs", btnRemoveADs);
    p.ComponentRef("btnFreeGem", btnFreeGem);
    p.ComponentRef("btnCustomize", btnCustomize);
    p.ComponentRef("tFreeGem", tFreeGem);
    p.ComponentRef("topDiamondUI", topDiamondUI);
    p.ComponentRef("btnDaily", btnDaily);
    p.ComponentRef("tDailyStreak", tDailyStreak);
    p.ObjectRef("goDailyDone", goDailyDone);
}

void UIMain::OnInit() {
    UIBase::OnInit();
    engine::Ref<UIMain> self(this);
    BindClick(btnFreeGem, "btnFreeGem", [self] {
        RewardAdMgr* ads = RewardAdMgr::Instance();
        if (!ads) return;
        UIMain* me = self.Get();
        // The grant does not depend on this screen; only the new amount and the flying gems do, so
        // they are skipped if it has closed.
        ads->ShowAd([self] {
            FreeGemAd::Grant();
            if (UIMain* me = self.Get()) {
                me->RefreshFreeGem();
                if (UITopDiamond* gems = me->topDiamondUI.Get()) gems->PlayDiamondFly();
            }
        }, me ? me->btnFreeGem.Get() : nullptr, {.gold = FreeGemAd::NextAmount(), .freeGemStep = true});
    });
    BindClick(btnCustomize, "btnCustomize", [] {
        UIMgr::Instance()->CloseUI<UIMain>(true);
        UIMgr::Instance()->OpenUI("UIShop", nullptr);
    });
    BindClick(btnTapToStart, "btnTapToStart", [] {
        LevelPlayMgr::Instance()->bWaitPlay = false;
        UIMgr::Instance()->CloseUI<UIMain>(true);
        UIMgr::Instance()->OpenUI("UILevelPlaying", nullptr);
    });
    // The day's board in place of the level behind this screen, played at once; the level comes
    // back when the daily is won or left.
    BindClick(btnDaily, "btnDaily", [] {
        LevelPlayMgr* board = LevelPlayMgr::Instance();
        // Loaded before the playing screen opens, because that screen reads the date and level
        // data as it initialises.
        board->LoadDailyLevel(DailyPuzzle::Today());
        board->bWaitPlay = false;
        UIMgr::Instance()->CloseUI<UIMain>(true);
        UIMgr::Instance()->OpenUI("UILevelPlaying", nullptr);
    });
    RefreshFreeGem();
    RefreshDaily();
    if (UITopDiamond* gems = topDiamondUI.Get()) gems->RefreshDiamondCount();
}

void UIMain::RefreshDaily() {
    const int32_t streak = DailyPuzzle::Streak();
    if (engine::Text* t = tDailyStreak.Get()) {
        t->SetText(std::to_string(streak));
        // The label's parent is the badge, so a streak of 0 hides the number together with its
        // background.
        if (engine::GameObject* badge = t->gameObject()->Parent()) badge->SetActive(streak > 0);
    }
    ScreenWidgets::SetShown(goDailyDone, DailyPuzzle::WonToday());
}

void UIMain::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

void UIMain::RefreshFreeGem() {
    // The offer remains through a count of 3 and disappears at 4. The label is then left alone, as
    // it is hidden with its button.
    if (NormalDataHandler::Instance()->StoreAdWatchCount() > 3) {
        if (auto* b = btnFreeGem.Get()) b->gameObject()->SetActive(false);
        return;
    }
    if (auto* t = tFreeGem.Get()) t->SetText(std::to_string(FreeGemAd::NextAmount()));
}
