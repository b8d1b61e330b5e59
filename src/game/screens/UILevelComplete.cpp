// Level-complete screen.
#include "game/screens/UILevelComplete.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTween.h"
#include "game/config/DTLocalization.h"
#include "game/config/DTTheme.h"
#include "game/config/PbDataTable.pb.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/screens/UIMain.h"
#include "game/screens/UISpecialLevelTip.h"
#include "game/screens/UITopDiamond.h"
#include "game/services/RewardAdMgr.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UIMgr.h"
#include "game/ui/Motion.h"

using ScreenWidgets::IsShown;
using ScreenWidgets::SetShown;

namespace {

// Gives null both for an empty reference and for an object without a RectTransform, so callers
// need one check.
engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.Get();
    return g ? g->GetComponent<engine::RectTransform>() : nullptr;
}

void Play(const engine::Ref<engine::ParticleSystem>& fx) {
    // A burst is decoration: with reduced motion it stays off.
    if (engine::ParticleSystem* p = fx.Get(); p && !Motion::Reduced()) p->Play();
}

void FlyGems(const engine::Ref<UITopDiamond>& counter) {
    if (UITopDiamond* d = counter.Get()) d->PlayDiamondFly();
}

void AddGold(int amount) {
    NormalDataHandler* data = NormalDataHandler::Instance();
    data->AddGoldCount(amount);
}

// What a screen shows the player as theirs is on disk before it is shown: written on the next frame
// rather than within the store's interval.
void SaveNow() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    data->SetBDirty(true);
    data->SetBNowSave(true);
}

}  // namespace

void UILevelComplete::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ObjectRef("PopupWin", PopupWin);
    p.ObjectRef("PopupRewardChest", PopupRewardChest);
    p.ObjectRef("PopupRewardTheme", PopupRewardTheme);
    p.ComponentRef("topDiamondUI", topDiamondUI);
    p.ComponentRef("btnNextLevel", btnNextLevel);
    p.ComponentRef("btnWatchAds", btnWatchAds);
    p.ObjectRef("tfReward", tfReward);
    p.ObjectRef("tfLevelChest", tfLevelChest);
    p.ObjectRef("tfThemeProcess", tfThemeProcess);
    p.ComponentRef("btnClaimChest", btnClaimChest);
    p.ComponentRef("btnGetAllChest", btnGetAllChest);
    p.ComponentRef("btnLaterTheme", btnLaterTheme);
    p.ComponentRef("btnClaimTheme", btnClaimTheme);
    p.ComponentRef("themeIcon", themeIcon);
    p.ComponentRef("iconTheme", iconTheme);
    p.ObjectRef("tfGem", tfGem);
    p.ObjectRef("tfUndo", tfUndo);
    p.ObjectRef("tfAddRow", tfAddRow);
    p.ComponentRef("fillChest", fillChest);
    p.ComponentRef("fillTheme", fillTheme);
    p.ComponentRef("tChest", tChest);
    p.ComponentRef("tTheme", tTheme);
    p.ComponentRef("tMoves", tMoves);
    p.ObjectRef("tfPerfect", tfPerfect);
    p.ComponentRef("tPerfect", tPerfect);
    p.ComponentRef("btnCopyDaily", btnCopyDaily);
    p.ComponentRef("tCopyDaily", tCopyDaily);
    p.ComponentRef("Par_F", Par_F);
    p.ComponentRef("fxGem", fxGem);
    p.ComponentRef("fxUndo", fxUndo);
    p.ComponentRef("fxAddRow", fxAddRow);
    p.ComponentRef("idleOpenChest", idleOpenChest);
}

void UILevelComplete::OnInit() {
    UIBase::OnInit();
    addPropUndo = engine::Random::Shared().Value() > 0.5f;
    engine::Ref<UILevelComplete> self(this);
    BindClick(btnNextLevel, "btnNextLevel", &UILevelComplete::OnClickNextLevel);
    BindClick(btnClaimChest, "btnClaimChest", &UILevelComplete::OnClickClaimChest);
    BindClick(btnGetAllChest, "btnGetAllChest", [self] {
        RewardAdMgr* ads = RewardAdMgr::Instance();
        UILevelComplete* me = self.Get();
        if (!ads || !me) return;
        ads->ShowAd([self] {
            if (UILevelComplete* me = self.Get()) me->GetAll();
        }, me->btnGetAllChest.Get());
    });
    BindClick(btnLaterTheme, "btnLaterTheme", &UILevelComplete::OnClickLaterTheme);
    BindClick(btnClaimTheme, "btnClaimTheme", &UILevelComplete::OnClickUseTheme);
    BindClick(btnWatchAds, "btnWatchAds", &UILevelComplete::OnClickWatchAds);
    BindClick(btnCopyDaily, "btnCopyDaily", &UILevelComplete::OnClickCopyDaily);
    PlayAni();
}

// The chest and theme bars start hidden; RewardSequence brings them in after its first wait.
void UILevelComplete::OnOpen(const void* userData) {
    UIBase::OnOpen(userData);
    SetShown(tfLevelChest, false);
    SetShown(tfThemeProcess, false);
    ShowScore();
    ShowPopupWin();
}

// "Moves 19 · Best possible 17" for a level played to the end, "Daily 2026-12-25: 19 moves (best
// possible 17)" for the day's puzzle, with its copy button; a skipped level, or one without a known
// par, shows nothing.
void UILevelComplete::ShowScore() {
    const LevelPlayMgr* board = LevelPlayMgr::Instance();
    const LevelScore* score = board ? &board->levelScore : nullptr;
    const bool shown = score && score->HasScore() && DTLocalization::Instance();
    const bool daily = shown && board->dailyDate;
    if (engine::Text* t = tMoves.Get()) {
        t->SetText(daily   ? DailyPuzzle::ResultLine(*board->dailyDate, score->Moves(), score->Par())
                   : shown ? DTLocalization::Instance()->GetStringFormat(DTLocalization::LocalizationModuleType::Uihall,
                                                                       "LevelMoves", score->Moves(), score->Par())
                           : "");
        t->gameObject()->SetActive(shown);
    }
    SetShown(btnCopyDaily, daily);
    const bool perfect = shown && score->Perfect();
    if (engine::Text* t = tPerfect.Get(); t && perfect)
        t->SetText(DTLocalization::Instance()->GetString(DTLocalization::LocalizationModuleType::Uihall, "LevelPerfect"));
    SetShown(tfPerfect, perfect);
}

// The base class closes first; then the event registrations go, if an index was ever given.
void UILevelComplete::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

void UILevelComplete::PlayAni() { engine::StartTask(this, RewardSequence()); }

void UILevelComplete::ShowPopupWin() {
    engine::GameObject* popup = PopupWin.Get();
    if (!popup) return;
    popup->SetActive(true);
    // Its own opening animation; disabled once the chest has been taken so that it plays once.
    if (engine::Animator* a = popup->GetComponent<engine::Animator>())
        if (a->enabled()) Motion::Play(*a, "Open");
}

void UILevelComplete::RefreshCounts(bool showTheme) {
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (engine::Text* t = tChest.Get()) t->SetText(LocalizedText::Format("ChestProgress", data->CurrChestFragCount()));
    if (!showTheme) return;
    if (engine::Text* t = tTheme.Get()) t->SetText(LocalizedText::Format("ThemeProgress", data->CurrThemeFragCount()));
}

// Back on the win popup after a reward has paid, its bars show what is saved rather than the full
// bar that was just spent.
void UILevelComplete::ShowSavedProgress() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    const bool showTheme = data->CurrNormalLevelId() > kThemeAfterLevel;
    if (engine::Image* f = fillChest.Get()) f->SetFillAmount(float(data->CurrChestFragCount()) / kChestFrags);
    if (engine::Image* f = fillTheme.Get(); f && showTheme)
        f->SetFillAmount(float(data->CurrThemeFragCount()) / kThemeFrags);
    RefreshCounts(showTheme);
}

void UILevelComplete::FinishCount(bool showTheme) {
    engine::TweenMgr& tweens = engine::CurrentTweens();
    for (engine::GameObject* g : {tfLevelChest.Get(), tfThemeProcess.Get()})
        if (g) tweens.KillTarget(g, true);
    for (engine::Image* f : {fillChest.Get(), fillTheme.Get()})
        if (f) tweens.KillTarget(f, true);
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (engine::Image* f = fillChest.Get()) f->SetFillAmount(float(data->CurrChestFragCount()) * 0.25f);
    if (engine::Image* f = fillTheme.Get(); f && showTheme) f->SetFillAmount(float(data->CurrThemeFragCount()) / 5.0f);
    RefreshCounts(showTheme);
}

engine::Task UILevelComplete::RewardSequence() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (const LevelPlayMgr* board = LevelPlayMgr::Instance(); board && board->dailyDate && !board->bDailyFirstWin) {
        // The day's puzzle played again: its day has been paid, this win is for the score alone.
        SetShown(btnWatchAds, false);
        SetShown(tfReward, false);
        animing = false;
        co_return;
    }
    // A hurried run waits for nothing; the run it replaced ends when its wait is over.
    const int run = ++sequenceRun;
    const bool showTheme = data->CurrNormalLevelId() > kThemeAfterLevel;

    if (count == Count::Start) {
        animing = true;
        AddGold(kCompleteGold);
        FlyGems(topDiamondUI);
        // The theme being collected; with every theme owned there may be none to show.
        const int32_t themeId = data->CurrThemeFragId();
        if (DTTheme::Instance() && DTTheme::Instance()->dicThemes.ContainsKey(themeId)) {
            const std::string& path = DTTheme::Instance()->GetThemeByID(themeId).iconrespath();
            std::shared_ptr<engine::Sprite> sprite = resLoader ? resLoader->LoadAsset<engine::Sprite>(path) : nullptr;
            if (!sprite) engine::Log::Warning("UILevelComplete: theme icon \"" + path + "\" did not load");
            if (engine::Image* i = iconTheme.Get()) i->SetSprite(sprite);
            if (engine::Image* i = themeIcon.Get()) i->SetSprite(sprite);
        }
        count = Count::Bars;
    }
    if (!hurry) {
        co_await engine::Wait(500);
        if (run != sequenceRun) co_return;
    }
    if (count == Count::Bars) {
        SetShown(tfLevelChest, true);
        SetShown(tfThemeProcess, showTheme);
        if (engine::GameObject* g = tfLevelChest.Get()) {
            g->transform().SetLocalScale(glm::vec3(0.0f));
            engine::Tween::Scale(g->transform(), 1.0f, 0.25f);
        }
        if (engine::GameObject* g = tfThemeProcess.Get(); g && showTheme) {
            g->transform().SetLocalScale(glm::vec3(0.0f));
            engine::Tween::Scale(g->transform(), 1.0f, 0.25f);
        }
        if (engine::Image* f = fillChest.Get()) f->SetFillAmount(float(data->CurrChestFragCount()) * 0.25f);
        if (engine::Image* f = fillTheme.Get(); f && showTheme)
            f->SetFillAmount(float(data->CurrThemeFragCount()) / 5.0f);
        RefreshCounts(showTheme);
        count = Count::Gained;
    }
    if (!hurry) {
        co_await engine::Wait(400);
        if (run != sequenceRun) co_return;
    }
    if (count == Count::Gained) {
        data->AddCurrChestFragCount(1);
        if (showTheme) data->AddCurrThemeFragCount(1);
        if (engine::Image* f = fillChest.Get())
            engine::UiTween::FillAmount(*f, float(data->CurrChestFragCount()) * 0.25f, 0.6f);
        if (engine::Image* f = fillTheme.Get(); f && showTheme)
            engine::UiTween::FillAmount(*f, float(data->CurrThemeFragCount()) / 5.0f, 0.6f);
        count = Count::Shown;
    }
    if (!hurry) {
        co_await engine::Wait(600);
        if (run != sequenceRun) co_return;
    }
    if (count == Count::Shown) RefreshCounts(showTheme);
    if (!hurry) {
        co_await engine::Wait(1000);
        if (run != sequenceRun) co_return;
    }
    count = Count::Done;
    if (hurry) FinishCount(showTheme);

    if (data->CurrChestFragCount() >= kChestFrags) {
        // A popup to answer: a Continue tapped before it is not taken as leaving it unanswered.
        continueWanted = false;
        SetShown(PopupWin, false);
        SetShown(PopupRewardChest, true);
        // The chest pays its gems as it opens, saved at once, so a game closed on the popup has them;
        // the popup's choice is only whether an ad adds the prop.
        goldBeforeChest = data->GoldCount();
        data->AddCurrChestFragCount(-kChestFrags);
        AddGold(kChestGold);
        SaveNow();

        const engine::Ref<engine::GameObject>* contents[] = {&tfGem, &tfUndo, &tfAddRow};
        glm::vec2 home[3] = {};
        for (int i = 0; i < 3; ++i) {
            SetShown(*contents[i], false);
            if (engine::RectTransform* r = RectOf(*contents[i])) {
                home[i] = r->anchoredPosition;
                r->SetAnchoredPosition(glm::vec2(0.0f));
            }
        }
        // Its buttons come once the contents have landed: the claim stands where Continue stood,
        // and taps meant for Continue must not choose for the player.
        SetShown(btnClaimChest, false);
        SetShown(btnGetAllChest, false);

        co_await engine::Wait(834);
        Play(Par_F);
        co_await engine::Wait(1000);

        if (engine::Animator* idle = idleOpenChest.Get()) {
            idle->gameObject()->SetActive(true);
            Motion::Play(*idle, "Idle");
        }
        const int prop = addPropUndo ? 1 : 2;
        SetShown(tfGem, true);
        SetShown(*contents[prop], true);
        for (int i : {0, prop})
            if (engine::RectTransform* r = RectOf(*contents[i])) engine::UiTween::AnchorPos(*r, home[i], 0.4f);

        co_await engine::Wait(400);
        Play(fxGem);
        Play(addPropUndo ? fxUndo : fxAddRow);
        SetShown(btnClaimChest, true);
        SetShown(btnGetAllChest, true);

        while (IsShown(PopupRewardChest)) co_await engine::Wait(200);
        co_await engine::Wait(200);
    }

    if (data->CurrThemeFragCount() >= kThemeFrags) {
        newThemeId = data->CurrThemeFragId();
        // With every theme owned the fragment id is left on an owned one (or none): there is
        // nothing to give, and choosing it would select a theme the table may not have.
        if (!DTTheme::Instance()->dicThemes.ContainsKey(newThemeId) || data->CheckBackGroundUnlock(newThemeId)) {
            data->AddCurrThemeFragCount(-kThemeFrags);
            ShowSavedProgress();
        } else {
            continueWanted = false;
            SetShown(PopupWin, false);
            SetShown(PopupRewardTheme, true);
            data->AddCurrThemeFragCount(-kThemeFrags);
            data->AddUnlockedBackGroundId(newThemeId);
            SaveNow();
            // Its buttons, too, stand where Continue stood: they come after a beat, so that taps
            // meant for Continue do not answer for the player.
            SetShown(btnClaimTheme, false);
            SetShown(btnLaterTheme, false);
            co_await engine::Wait(kThemeButtonsMs);
            SetShown(btnClaimTheme, true);
            SetShown(btnLaterTheme, true);
            while (IsShown(PopupRewardTheme)) co_await engine::Wait(200);
            co_await engine::Wait(200);
        }
    }

    animing = false;
    // The screen closes here: nothing of it may be touched after.
    if (continueWanted) GoOn();
}

// The free claim; GetAll is the same claim after an ad, and both end in TakeChest.
void UILevelComplete::OnClickClaimChest() { engine::StartTask(this, TakeChest(false)); }

void UILevelComplete::GetAll() { engine::StartTask(this, TakeChest(true)); }

engine::Task UILevelComplete::TakeChest(bool withProp) {
    if (bGetedChest) co_return;
    bGetedChest = true;
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (withProp) {
        // The gems were paid as the chest opened; the ad's prop is paid before it is shown flying.
        if (addPropUndo)
            data->AddPropUndoCount(1);
        else
            data->AddPropAddRowCount(1);
        SaveNow();
    } else {
        // The free claim gives gems only: the prop goes from the chest rather than seem to be paid.
        SetShown(tfUndo, false);
        SetShown(tfAddRow, false);
    }
    for (const engine::Ref<engine::GameObject>* item : {&tfGem, &tfUndo, &tfAddRow}) {
        if (item != &tfGem && !IsShown(*item)) continue;
        if (engine::RectTransform* r = RectOf(*item)) engine::UiTween::AnchorPosX(*r, 0.0f, 0.2f);
    }
    co_await engine::Wait(250);
    // The counter has not shown the chest's gems yet: they fly in now, from the total before it.
    data->LastGoldCount = goldBeforeChest;
    FlyGems(topDiamondUI);
    co_await engine::Wait(500);
    SetShown(PopupRewardChest, false);
    if (engine::GameObject* popup = PopupWin.Get())
        if (engine::Animator* a = popup->GetComponent<engine::Animator>()) a->SetEnabled(false);
    ShowSavedProgress();
    ShowPopupWin();
}

void UILevelComplete::OnClickUseTheme() {
    NormalDataHandler::Instance()->SetCurrSelectBackGroundId(newThemeId);
    LevelPlayMgr::Instance()->RefreshBGSkin();
    SetShown(PopupRewardTheme, false);
    ShowSavedProgress();
    ShowPopupWin();
}

// Selects nothing; the theme is already unlocked and can be chosen later. The popup still has to
// be hidden, or RewardSequence would wait on and the next-level button stay blocked.
void UILevelComplete::OnClickLaterTheme() {
    SetShown(PopupRewardTheme, false);
    ShowSavedProgress();
    ShowPopupWin();
}

void UILevelComplete::OnClickWatchAds() {
    RewardAdMgr* ads = RewardAdMgr::Instance();
    if (!ads) return;
    engine::Ref<UILevelComplete> self(this);
    ads->ShowAd([self] {
        UILevelComplete* me = self.Get();
        // A screen that is gone can no longer show what was paid; the reward is kept anyway.
        AddGold(kAdGold);
        if (!me) return;
        FlyGems(me->topDiamondUI);
        if (engine::Button* b = me->btnWatchAds.Get()) {
            b->interactable = false;
            // Out of sight: 1000 units left of its parent's centre.
            if (auto* r = b->gameObject()->GetComponent<engine::RectTransform>()) {
                r->SetAnchorMin(glm::vec2(0.5f));
                r->SetAnchorMax(glm::vec2(0.5f));
                r->SetAnchoredPosition(glm::vec2(-1000.0f, 0.0f));
            }
        }
    }, btnWatchAds.Get(), {.gold = kAdGold});
}

void UILevelComplete::OnClickCopyDaily() {
    const LevelPlayMgr* board = LevelPlayMgr::Instance();
    if (!board || !board->dailyDate || !board->levelScore.HasScore()) return;
    const std::string text =
        DailyPuzzle::ResultLine(*board->dailyDate, board->levelScore.Moves(), board->levelScore.Par()) + "\n" +
        DailyPuzzle::Squares(board->Board());
    if (!engine::Clipboard::Current().SetText(text)) {
        engine::Log::Warning("UILevelComplete: the clipboard refused the daily result");
        return;
    }
    if (engine::Text* t = tCopyDaily.Get())
        if (LocalizedText* label = t->gameObject()->GetComponent<LocalizedText>()) label->SetKey("Copied");
}

void UILevelComplete::OnClickNextLevel() {
    if (animing) {
        // The count ends at once and the screen goes on with the sequence's end; a reward popup
        // that opens meanwhile still waits for its answer.
        continueWanted = true;
        if (count != Count::Done && !hurry) {
            hurry = true;
            engine::StartTask(this, RewardSequence());
        }
        return;
    }
    GoOn();
}

void UILevelComplete::GoOn() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    if (data->CurrIsNormalLevel && !data->CurrNormalLevelIsHard) {
        if (data->CurrNormalLevelId() == data->NextSpecialLevelOpenId() + 1) {
            UIMgr::Instance()->CloseUI<UILevelComplete>(true);
            UIMgr::Instance()->OpenUI<UISpecialLevelTip>(nullptr);
            return;
        }
        if (board->levelData.typelevel() == ConfigPB::Mask)
            data->SetNextSpecialLevelOpenId(NormalDataCheck::NextLevelId(data->CurrNormalLevelId()));
    }
    UIMgr::Instance()->CloseUI<UILevelComplete>(true);
    board->LoadNextNormalLevel();
    UIMgr::Instance()->OpenUI<UIMain>(nullptr);
}
