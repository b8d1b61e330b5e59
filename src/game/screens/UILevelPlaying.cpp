// Playing screen.
#include "game/screens/UILevelPlaying.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTween.h"
#include "game/config/DTLevelAdReward.h"
#include "game/config/DTLocalization.h"
#include "game/config/LevelDataReader.h"
#include "game/framework/Game.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"
#include "game/screens/UIPause.h"
#include "game/screens/UIStore.h"
#include "game/screens/UITopDiamond.h"
#include "game/services/RewardAdMgr.h"
#include "game/ui/KeyBindings.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UIMgr.h"
#include "game/ui/Motion.h"
#include "levels/LevelStages.h"

using ScreenWidgets::IsShown;
using ScreenWidgets::SetShown;

namespace {

// Runs the screen over a level in play: it draws the title, stage marker and prop counts, handles
// taps and keys, offers ad rewards and plays the win sequence. Taps and keys end in the same
// button handlers, which ask LevelPlayMgr to change the board; the board answers through events
// registered in OnInit. Those events drive the messages, hint results and victory. Counts and gems
// live in NormalDataHandler, so the labels are reread after a change. Callbacks that can outlast
// the screen hold a Ref and test it, while the longer sequences run as tasks.
float GameNow() { return float(engine::Runtime::Current().time().GameTime()); }

// A button of the screen, if both are still there: the tapped button shows that its ad is coming.
engine::Button* Button(const engine::Ref<UILevelPlaying>& self, engine::Ref<engine::Button> UILevelPlaying::*field) {
    // The field arrives as a member pointer and is resolved at the moment of the tap, so a screen
    // or button that has gone gives null instead of a stale pointer.
    UILevelPlaying* me = self.Get();
    return me ? (me->*field).Get() : nullptr;
}

// From the winning move to the next screen the level is over: its buttons no longer act.
bool BoardWon() { return LevelPlayMgr::Instance() && LevelPlayMgr::Instance()->BoardWon(); }

}  // namespace

// Fills the widget references by name. The quoted strings are lookup keys, so renaming a member
// here does not rename the property it is read from.
void UILevelPlaying::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ObjectRef("panelVictoryStep", panelVictoryStep);
    p.ObjectRef("tfPopupStartLevel", tfPopupStartLevel);
    p.ComponentRef("btnRemoveAds", btnRemoveAds);
    p.ComponentRef("buttonListLevel", buttonListLevel);
    p.ComponentRef("btnPause", btnPause);
    p.ComponentRef("btnSkip", btnSkip);
    p.ComponentRef("btnRollBack", btnRollBack);
    p.ComponentRef("btnAddStick", btnAddStick);
    p.ComponentRef("btnRestart", btnRestart);
    p.ComponentRef("btnReward", btnReward);
    p.ComponentRef("PopupAddItem", PopupAddItem);
    p.ComponentRef("PopupNoMove", PopupNoMove);
    p.ComponentRef("topDiamondUI", topDiamondUI);
    p.ObjectRef("tfNoMorePossibleMove", tfNoMorePossibleMove);
    p.ComponentRef("fxNormal", fxNormal);
    p.ComponentRef("fxHard", fxHard);
    p.ComponentRef("winAnimator", winAnimator);
    p.ComponentRef("tLevel", tLevel);
    p.ObjectRef("step", step);
    p.ObjectRef("tfRollAdd", tfRollAdd);
    p.ObjectRef("tfStickAdd", tfStickAdd);
    p.ObjectRef("tfAddStickTip", tfAddStickTip);
    p.ComponentRef("textReward", textReward);
    p.ObjectRef("tfRewardGem", tfRewardGem);
    p.ObjectRef("tfRewardUndo", tfRewardUndo);
    p.ObjectRef("tfRewardStick", tfRewardStick);
    p.ComponentRef("tRollBack", tRollBack);
    p.ComponentRef("tAddStick", tAddStick);
    p.ComponentRef("btnCloseMoreItem", btnCloseMoreItem);
    p.ComponentRef("btnWatchAdsItem", btnWatchAdsItem);
    p.ObjectRef("imageItemRollBack", imageItemRollBack);
    p.ObjectRef("imageItemAddStick", imageItemAddStick);
    p.ComponentRef("btnBuyItem", btnBuyItem);
    p.ObjectRef("imageItemRollBack2", imageItemRollBack2);
    p.ObjectRef("imageItemAddStick2", imageItemAddStick2);
    p.ObjectRef("tfDeadEnd", tfDeadEnd);
    p.ComponentRef("tDeadEnd", tDeadEnd);
    p.ComponentRef("btnHint", btnHint);
    p.ComponentRef("tHint", tHint);
    p.ObjectRef("tfHintAdd", tfHintAdd);
    p.ObjectRef("imageItemHint", imageItemHint);
    p.ObjectRef("imageItemHint2", imageItemHint2);
}

// Registers for board events before the first refresh, then draws every label once. The handlers
// capture a Ref and look the screen up on each event, so an event arriving after the screen is
// gone does nothing. OnClose takes the registrations away again.
void UILevelPlaying::OnInit() {
    UIBase::OnInit();
    lastRefreshAdRewardTime = GameNow();

    engine::Ref<UILevelPlaying> self(this);
    IEventHandle* bus = GpEventMgr::Instance();
    // The event tells a skipped level from a played one and a finished level from a finished
    // stage; Win uses the first for its timing and the second to choose the next screen.
    GpEvtSystem::Register<LevelPlayMgr::LevelWinEvent>(bus, this, [self](EventArgsBase* e) {
        auto* win = static_cast<LevelPlayMgr::LevelWinEvent*>(e);
        if (UILevelPlaying* me = self.Get()) me->PlayWin(win->bSkip, win->bFinishLevel);
    });
    GpEvtSystem::Register<StickBev::StickEndEvent>(bus, this, [self](EventArgsBase*) {
        if (UILevelPlaying* me = self.Get())
            if (engine::ParticleSystem* fx = me->fxNormal.Get(); fx && !Motion::Reduced()) fx->Play();
    });
    GpEvtSystem::Register<LevelPlayMgr::LevelNotContinueEvent>(bus, this, [self](EventArgsBase*) {
        if (UILevelPlaying* me = self.Get()) me->OnNotContinue();
    });
    // A moved nut makes the verdicts about the old position stale, so the banner, tip and dead-end
    // notice all go.
    GpEvtSystem::Register<LevelPlayMgr::LevelMoveNutEvent>(bus, this, [self](EventArgsBase*) {
        if (UILevelPlaying* me = self.Get()) me->ClearBoardMessages();
    });
    // Only counted here; HiddenColourTip compares the count with its own earlier reading to notice
    // a lift.
    GpEvtSystem::Register<LevelPlayMgr::LevelPopNutEvent>(bus, this, [self](EventArgsBase*) {
        if (UILevelPlaying* me = self.Get()) ++me->liftsSeen_;
    });
    // Sent with either verdict: true may raise the notice, false takes it down.
    GpEvtSystem::Register<LevelPlayMgr::LevelDeadEndEvent>(bus, this, [self](EventArgsBase* e) {
        if (UILevelPlaying* me = self.Get()) me->OnDeadEnd(static_cast<LevelPlayMgr::LevelDeadEndEvent*>(e)->bDeadEnd);
    });
    // The popup's counter follows gems earned in the store opened over it.
    GpEvtSystem::Register<NormalDataHandler::GoldCountUpdateEvent>(bus, this, [self](EventArgsBase*) {
        if (UILevelPlaying* me = self.Get())
            if (UITopDiamond* gems = me->topDiamondUI.Get()) gems->RefreshDiamondCount();
    });
    GpEvtSystem::Register<LevelPlayMgr::LevelHintEvent>(bus, this, [self](EventArgsBase* e) {
        auto* hint = static_cast<LevelPlayMgr::LevelHintEvent*>(e);
        if (UILevelPlaying* me = self.Get()) me->OnHint(hint->bShown, hint->bDeadEnd);
    });
    // With no localization table or an empty entry, the label keeps the text it already has.
    if (engine::Text* t = tDeadEnd.Get()) {
        const std::string text = DTLocalization::Instance()
                                     ? DTLocalization::Instance()->GetString(DTLocalization::LocalizationModuleType::Uihall, kDeadEndKey)
                                     : std::string();
        if (!text.empty()) t->SetText(text);
    }

    BindButtons();
    RefreshLeveInfo();
    RefreshPropCount();
    RefreshAdReward(true);
}

void UILevelPlaying::BindButtons() {
    engine::Ref<UILevelPlaying> self(this);
    // The lifted nut is put back before the ad starts, and the skip itself waits for the ad's
    // callback. The callback acts on LevelPlayMgr directly and needs the screen only to clear its
    // messages.
    BindClick(btnSkip, "btnSkip", [self] {
        RewardAdMgr* ads = RewardAdMgr::Instance();
        if (!ads || BoardWon()) return;
        LevelPlayMgr::Instance()->DropLiftedNut();
        ads->ShowAd([self] {
            LevelPlayMgr::Instance()->SkipLevel();
            if (UILevelPlaying* me = self.Get()) me->ClearBoardMessages();
        }, Button(self, &UILevelPlaying::btnSkip));
    });
    BindClick(btnReward, "btnReward", &UILevelPlaying::OnClickReward);
    BindClick(btnRollBack, "btnRollBack", &UILevelPlaying::OnClickRollBack);
    BindClick(btnAddStick, "btnAddStick", &UILevelPlaying::OnClickAddStick);
    BindClick(btnHint, "btnHint", &UILevelPlaying::OnClickHint);
    // Same order as the skip: refuse on a won board, drop the lifted nut, and restart only from
    // the ad's callback. The old position's messages are cleared after the reload, as they no
    // longer describe the board.
    BindClick(btnRestart, "btnRestart", [self] {
        RewardAdMgr* ads = RewardAdMgr::Instance();
        if (!ads || BoardWon()) return;
        LevelPlayMgr::Instance()->DropLiftedNut();
        ads->ShowAd([self] {
            LevelPlayMgr::Instance()->RefreshLevel();
            if (UILevelPlaying* me = self.Get()) me->ClearBoardMessages();
        }, Button(self, &UILevelPlaying::btnRestart));
    });
    BindClick(btnPause, "btnPause", [] {
        if (BoardWon()) return;
        LevelPlayMgr::Instance()->DropLiftedNut();
        UIMgr::Instance()->OpenUI<UIPause>(nullptr);
    });
    // The popup's root is itself a button, so a click on it closes the popup just as the close
    // button does.
    BindClick(PopupAddItem, "PopupAddItem", &UILevelPlaying::CloseGetMoveProp);
    BindClick(btnCloseMoreItem, "btnCloseMoreItem", &UILevelPlaying::CloseGetMoveProp);
    BindClick(btnBuyItem, "btnBuyItem", &UILevelPlaying::OnClickBuyItem);
    BindClick(btnWatchAdsItem, "btnWatchAdsItem", &UILevelPlaying::OnClickWatchAdsItem);
}

// The offer timer and the keys are polled once per update; the rest of the screen changes through
// events, clicks and tasks.
void UILevelPlaying::OnUpdate() {
    UIBase::OnUpdate();
    RefreshAdReward(false);
    HandleKeys();
}

void UILevelPlaying::HandleKeys() {
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    // The keys stand for taps: refused whenever the board refuses taps (a popup or pause over it).
    engine::Input& input = runtime().input();
    if (input.KeyPresses().empty() || !board || !board->TakesKeys()) return;
    // Keys go through PressButton, so a hidden or blocked button ignores its key, and the click
    // handlers' own checks, such as BoardWon, still apply. On level 3, for example, the undo key
    // does nothing because btnRollBack is hidden.
    const KeyBindings& keys = KeyBindings::Current();
    const struct {
        KeyAction action;
        engine::Button* button;
    } presses[] = {
        {KeyAction::Undo, btnRollBack.Get()}, {KeyAction::ExtraStick, btnAddStick.Get()}, {KeyAction::Hint, btnHint.Get()},
        {KeyAction::Restart, btnRestart.Get()}, {KeyAction::Pause, btnPause.Get()},
    };
    // The back key below is asked for only when no stick is selected (index -1). The index is
    // tested first, so with a run lifted the key is left for the board to take.
    for (const auto& p : presses)
        if (keys.Take(input, p.action)) PressButton(p.button);
    // Back over a lifted run is the board's: it drops the run.
    if (board->currSelectStickIndex == -1 && keys.Take(input, KeyAction::Back)) PressButton(btnPause.Get());
}

bool UILevelPlaying::PressButton(engine::Button* button) {
    // The button's own state is checked first, then every CanvasGroup from the button up to the
    // root. One enabled group that is not interactable is enough to refuse the press; a disabled
    // group is ignored.
    if (!button || !button->IsActiveAndEnabled() || !button->interactable) return false;
    for (engine::GameObject* g = button->gameObject(); g; g = g->Parent())
        for (engine::CanvasGroup* group : g->GetComponents<engine::CanvasGroup>())
            if (group->enabled() && !group->interactable) return false;
    button->Click();
    return true;
}

// Index 0 stands for no registrations, so the cleanup runs only when there is something to remove.
void UILevelPlaying::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

// Sets title, stage marker, available buttons and start tip from the current level. It reads
// levelData and dailyDate from LevelPlayMgr, so the board must be loaded first; Win therefore
// calls it after loading the next stage.
void UILevelPlaying::RefreshLeveInfo() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (engine::Text* t = tLevel.Get()) t->SetEnabled(true);
    const int32_t levelId = data->CurrNormalLevelId();
    if (data->CurrIsNormalLevel) {
        SetShown(step, levels::HasHardStage(levelId));
        if (engine::Text* t = tLevel.Get()) t->SetText(LocalizedText::Format("LevelTitle", levelId));
        // The marker's children alternate between the two states: on a normal stage children 0 and
        // 2 are shown, on a hard stage 1 and 3. The loop stops at the real child count, so a
        // marker with fewer children is accepted.
        if (engine::GameObject* s = step.Get()) {
            const bool hard = data->CurrNormalLevelIsHard;
            const bool shown[4] = {!hard, hard, !hard, hard};
            for (size_t i = 0; i < 4 && i < s->ChildCount(); ++i) s->Child(i)->SetActive(shown[i]);
        }
    } else {
        // A level outside the normal set is either the daily, which has a date, or a special one;
        // neither has a stage marker.
        const bool daily = LevelPlayMgr::Instance()->dailyDate.has_value();
        if (engine::Text* t = tLevel.Get()) t->SetText(LocalizedText::Of(daily ? "DailyTitle" : "SpecialTitle"));
        SetShown(step, false);
    }
    // The daily test comes first, so a daily board keeps its props even while the player's normal
    // level is still 4 or lower.
    if (LevelPlayMgr::Instance()->dailyDate) {
        // A skip would count the day as won without playing it; the props stay, as on any level.
        SetShown(btnSkip, false);
    } else if (levelId <= 4) {
        // The early levels teach the bare rules: no props, no skipping.
        SetShown(btnSkip, false);
        SetShown(btnRollBack, false);
        SetShown(btnAddStick, false);
        SetShown(btnHint, false);
        SetShown(btnRestart, false);
        if (levelId <= 2) UIMgr::Instance()->OpenUI("UIGuide", nullptr);
    }
    // At most one start tip plays. The hidden-colour tip wins over the big-board tip, which needs
    // 8 sticks or more: 7 sticks show nothing. FirstHiddenColourLevel is tested last because its
    // first call reads level files, and the cheaper tests usually settle the matter.
    const ConfigPB::LevelData& level = LevelPlayMgr::Instance()->levelData;
    if (data->CurrIsNormalLevel && !data->CurrNormalLevelIsHard && level.typelevel() == ConfigPB::Mask &&
        levelId == FirstHiddenColourLevel())
        PlayHiddenColourTip();
    else if (level.data_size() >= kStartTipStickCount)
        PlayHardTip();
}

// Redraws the three prop counters from the saved data. A get-more badge shows at zero or below,
// the same limit at which a tap on that prop opens the popup instead of using it.
void UILevelPlaying::RefreshPropCount() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    const int32_t undo = data->PropUndoCount();
    const int32_t sticks = data->PropAddRowCount();
    if (engine::Text* t = tRollBack.Get()) t->SetText(std::to_string(undo));
    if (engine::Text* t = tAddStick.Get()) t->SetText(std::to_string(sticks));
    SetShown(tfRollAdd, undo <= 0);
    SetShown(tfStickAdd, sticks <= 0);
    const int32_t hints = data->PropHintCount();
    if (engine::Text* t = tHint.Get()) t->SetText(std::to_string(hints));
    SetShown(tfHintAdd, hints <= 0);
}

// Draws a new offer at start and then about every 15 seconds of game time. On the first update
// past the period the button is hidden and the time is left alone, so the next update is past it
// too, finds the button hidden, shows it and draws.
void UILevelPlaying::RefreshAdReward(bool bInit) {
    const float now = GameNow();
    if (!bInit) {
        if (now - lastRefreshAdRewardTime < kAdRewardPeriod) return;
        // Gone for one frame, then back with a fresh offer: the player sees the offer change.
        if (IsShown(btnReward)) {
            SetShown(btnReward, false);
            return;
        }
        SetShown(btnReward, true);
    }
    // Stamped before the row is looked up, so a type without amounts also waits a full period
    // before the next draw instead of logging an error on each update.
    lastRefreshAdRewardTime = now;
    // Range leaves out its upper bound: the draw gives 0, 1 or 2, and the amount's index below
    // stays inside the row.
    adRewardType = engine::Random::Shared().Range(0, 3);
    const auto type = ConfigPB::AdRewardType(adRewardType);
    const ConfigPB::LevelAdReward* row = DTLevelAdReward::Instance()->dicLevelAdRewards.Find(type);
    if (!row || row->addrewardcount_size() == 0) {
        // Without amounts there is nothing to offer: keep the button away until the next draw.
        engine::Log::Error("UILevelPlaying: no ad-reward amounts for reward type " + std::to_string(adRewardType));
        SetShown(btnReward, false);
        return;
    }
    adRewardCount = row->addrewardcount(engine::Random::Shared().Range(0, row->addrewardcount_size()));
    if (engine::Text* t = textReward.Get()) t->SetText(std::to_string(adRewardCount));
    SetShown(tfRewardUndo, false);
    SetShown(tfRewardStick, false);
    SetShown(tfRewardGem, false);
    switch (type) {
        case ConfigPB::AdRewardType_UndoLastMove: SetShown(tfRewardUndo, true); break;
        case ConfigPB::AdRewardType_AddStick: SetShown(tfRewardStick, true); break;
        default: SetShown(tfRewardGem, true); break;
    }
}

// Hides the offer and restarts the period, so a new one appears about 15 seconds after the tap.
void UILevelPlaying::OnClickReward() {
    if (BoardWon()) return;
    RewardAdMgr* ads = RewardAdMgr::Instance();
    if (!ads) return;
    lastRefreshAdRewardTime = GameNow();
    // The offer taken is the one the player tapped, whatever the button shows by the time the ad ends.
    SetShown(btnReward, false);
    engine::Ref<UILevelPlaying> self(this);
    // Copied by value because RefreshAdReward may draw another offer before the callback runs. The
    // reward goes to the saved data even if the screen has closed. The Payout passed alongside
    // picks its field by the same type and amount, so a new reward type must be added to both.
    const int type = adRewardType, amount = adRewardCount;
    ads->ShowAd([self, type, amount] {
        NormalDataHandler* data = NormalDataHandler::Instance();
        switch (type) {
            case ConfigPB::AdRewardType_UndoLastMove: data->AddPropUndoCount(amount); break;
            case ConfigPB::AdRewardType_AddStick: data->AddPropAddRowCount(amount); break;
            default: data->AddGoldCount(amount); break;
        }
        if (UILevelPlaying* me = self.Get()) me->RefreshPropCount();
    }, nullptr, type == ConfigPB::AdRewardType_UndoLastMove ? RewardAdMgr::Payout{.propUndo = amount}
              : type == ConfigPB::AdRewardType_AddStick    ? RewardAdMgr::Payout{.propAddRow = amount}
                                                           : RewardAdMgr::Payout{.gold = amount});
}

// Uses an undo, or opens the popup when none are left. The popup flags are set before GetMoveProp,
// which reads them to choose its icons.
void UILevelPlaying::OnClickRollBack() {
    if (BoardWon()) return;
    LevelPlayMgr::Instance()->DropLiftedNut();
    if (NormalDataHandler::Instance()->PropUndoCount() <= 0) {
        bCurrGetPropUndo = true;
        bCurrGetPropHint = false;
        GetMoveProp();
        return;
    }
    // Messages go only if a move was really taken back. The count is not reduced in this handler;
    // it is reread afterwards.
    if (LevelPlayMgr::Instance()->CacelMove()) ClearBoardMessages();
    RefreshPropCount();
}

// Opens the popup at zero sticks, otherwise adds a stick. Both flags are cleared for the popup,
// because "neither undo nor hint" is how it recognises the extra stick.
void UILevelPlaying::OnClickAddStick() {
    if (BoardWon()) return;
    LevelPlayMgr::Instance()->DropLiftedNut();
    if (NormalDataHandler::Instance()->PropAddRowCount() <= 0) {
        bCurrGetPropUndo = false;
        bCurrGetPropHint = false;
        GetMoveProp();
    } else {
        LevelPlayMgr::Instance()->AddStick();
        ClearBoardMessages();
        RefreshPropCount();
    }
    SetShown(tfAddStickTip, false);  // the player has found the button it points at
}

void UILevelPlaying::OnClickHint() {
    if (BoardWon()) return;
    LevelPlayMgr::Instance()->DropLiftedNut();
    // A hint on the board already says all it can; tapping again spends nothing.
    if (LevelPlayMgr::Instance()->HintShown()) return;
    if (NormalDataHandler::Instance()->PropHintCount() <= 0) {
        // The undo flag may keep an old value here, since every reader of the pair tests the hint
        // flag first or together with it.
        bCurrGetPropHint = true;
        GetMoveProp();
        return;
    }
    // The answer does not come back from this call but as a LevelHintEvent, handled in OnHint,
    // which then updates the count.
    LevelPlayMgr::Instance()->RequestHint();
}

// Handles the three answers to a hint request: a hint is on the board, the position is proven
// lost, or neither, in which case a short tip says that no hint was found.
void UILevelPlaying::OnHint(bool bShown, bool bDeadEnd) {
    if (bShown) {
        RefreshPropCount();
        return;
    }
    // No win from here: the notice that says so points at undo, and nothing was spent.
    if (bDeadEnd) {
        bDeadEndProven = true;
        // The rise is stopped first, because its end would call AfterBanner, and that may put up
        // the add-stick tip in place of the notice.
        bannerTween.Kill(false);
        SetShown(tfNoMorePossibleMove, false);
        SetShown(tfAddStickTip, false);
        ShowDeadEnd(true);
        return;
    }
    engine::StartTask(this, StartTip(kHintNoneKey));
}

// Starts the banner that says no move is left. A repeated event while the banner is active is
// ignored, so the rise is not restarted.
void UILevelPlaying::OnNotContinue() {
    // A proven loss already says more than "no more moves", and says it where it stands.
    if (IsShown(tfDeadEnd)) return;
    engine::GameObject* banner = tfNoMorePossibleMove.Get();
    if (!banner || banner->ActiveSelf()) return;
    banner->SetActive(true);
    auto* rect = banner->GetComponent<engine::RectTransform>();
    // Without a RectTransform there is nothing to move, so the step after the rise runs at once
    // and the tip or notice still gets its turn.
    if (!rect) {
        AfterBanner();
        return;
    }
    // The previous rise left the banner at its end position; each new one starts from the origin
    // and climbs to y = 100 in one second.
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    engine::Ref<UILevelPlaying> self(this);
    bannerTween = engine::UiTween::AnchorPosY(*rect, 100.0f, 1.0f).OnComplete([self] {
        if (UILevelPlaying* me = self.Get()) me->AfterBanner();
    });
}

// Runs when the banner has risen. The add-stick tip comes first if its stored flag is still set,
// and the flag is cleared as it is shown; otherwise a loss proven during the rise is announced
// now.
void UILevelPlaying::AfterBanner() {
    SetShown(tfNoMorePossibleMove, false);
    PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
    if (cache && cache->IsPlayAddStickTip()) {
        cache->SetIsPlayAddStickTip(false);
        SetShown(tfAddStickTip, true);  // it points at the same way out as the notice would
        return;
    }
    if (bDeadEndProven) ShowDeadEnd(true);
}

void UILevelPlaying::OnDeadEnd(bool bDeadEnd) {
    // Stored before the early return, so a verdict that arrives during the rise is still there for
    // AfterBanner to read.
    bDeadEndProven = bDeadEnd;
    // While the banner rises or the tip stands, the notice waits its turn.
    if (bDeadEnd && (IsShown(tfNoMorePossibleMove) || IsShown(tfAddStickTip))) return;
    ShowDeadEnd(bDeadEnd);
}

// Hiding the notice needs no call to stop the pulse: PulseProps watches the notice and ends by
// itself. If the notice returns before that task has noticed, the flag keeps a second one from
// starting.
void UILevelPlaying::ShowDeadEnd(bool on) {
    SetShown(tfDeadEnd, on);
    if (on && !bPulsingProps) engine::StartTask(gameObject(), PulseProps());
}

// Also forgets the proven loss, so a later banner does not announce a verdict about an earlier
// position.
void UILevelPlaying::ClearBoardMessages() {
    bannerTween.Kill(false);
    SetShown(tfNoMorePossibleMove, false);
    SetShown(tfAddStickTip, false);
    bDeadEndProven = false;
    ShowDeadEnd(false);
}

// The two props that lead out of a dead end beat gently while the notice stands.
engine::Task UILevelPlaying::PulseProps() {
    bPulsingProps = true;
    auto& time = engine::Runtime::Current().time();
    const double start = time.GameTime();
    auto scaleBoth = [this](float s) {
        for (engine::Button* b : {btnRollBack.Get(), btnAddStick.Get()})
            if (b) b->gameObject()->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
    };
    while (IsShown(tfDeadEnd)) {
        // The cosine gives a smooth beat that starts and ends at normal size: at 0 s the scale is
        // 1.0, at 0.45 s it peaks at 1.12, and at 0.9 s it is 1.0 again.
        const double phase = (time.GameTime() - start) / kPropPulseSeconds;
        scaleBoth(1.0f + kPropPulseScale * float(0.5 - 0.5 * std::cos(phase * 2.0 * 3.14159265358979)));
        co_await engine::NextFrame();
    }
    // The loop can stop in mid-beat, so the buttons are put back to full size before the flag
    // allows another pulse.
    scaleBoth(1.0f);
    bPulsingProps = false;
}

// Opens the popup for the prop chosen by the two flags, which the caller must have set. It pauses
// the board; CloseGetMoveProp is the counterpart that lets play go on.
void UILevelPlaying::GetMoveProp() {
    LevelPlayMgr::Instance()->DropLiftedNut();
    LevelPlayMgr::Instance()->bPause = true;
    SetShown(PopupAddItem, true);
    // Exactly one of undo, stick and hint is true, so one pair of icons shows and the other two
    // are hidden.
    const bool undo = bCurrGetPropUndo && !bCurrGetPropHint, stick = !bCurrGetPropUndo && !bCurrGetPropHint;
    SetShown(imageItemRollBack, undo);
    SetShown(imageItemRollBack2, undo);
    SetShown(imageItemAddStick, stick);
    SetShown(imageItemAddStick2, stick);
    SetShown(imageItemHint, bCurrGetPropHint);
    SetShown(imageItemHint2, bCurrGetPropHint);
    if (UITopDiamond* gems = topDiamondUI.Get()) {
        gems->gameObject()->SetActive(true);
        gems->RefreshDiamondCount();
    }
}

void UILevelPlaying::CloseGetMoveProp() {
    LevelPlayMgr::Instance()->bPause = false;
    SetShown(PopupAddItem, false);
    SetShown(topDiamondUI, false);
}

void UILevelPlaying::OnClickBuyItem() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    // Short of gems, the purchase leads to where gems are earned, as the shop's does; the popup
    // stays under the store and the board stays paused.
    if (data->GoldCount() < kPopupPrice) {
        UIMgr::Instance()->OpenUI<UIStore>(nullptr);
        return;
    }
    // A purchase trades 150 gems for 7 of the chosen prop, so a player with exactly 150 can buy
    // and ends at 0. The popup stays open afterwards, and another purchase can follow.
    data->AddGoldCount(-kPopupPrice);
    if (bCurrGetPropHint)
        data->AddPropHintCount(kPopupBuyAmount);
    else if (bCurrGetPropUndo)
        data->AddPropUndoCount(kPopupBuyAmount);
    else
        data->AddPropAddRowCount(kPopupBuyAmount);
    RefreshPropCount();
    if (UITopDiamond* gems = topDiamondUI.Get()) gems->RefreshDiamondCount();
}

void UILevelPlaying::OnClickWatchAdsItem() {
    RewardAdMgr* ads = RewardAdMgr::Instance();
    if (!ads) return;
    engine::Ref<UILevelPlaying> self(this);
    // The choice is fixed at the tap, as the flags may change before the ad's callback. Callback
    // and Payout test hint before undo in the same order and must keep naming the same prop.
    const bool undo = bCurrGetPropUndo, hint = bCurrGetPropHint;
    ads->ShowAd([self, undo, hint] {
        NormalDataHandler* data = NormalDataHandler::Instance();
        if (hint)
            data->AddPropHintCount(kPopupAdAmount);
        else if (undo)
            data->AddPropUndoCount(kPopupAdAmount);
        else
            data->AddPropAddRowCount(kPopupAdAmount);
        if (UILevelPlaying* me = self.Get()) me->RefreshPropCount();
    }, btnWatchAdsItem.Get(), hint ? RewardAdMgr::Payout{.propHint = kPopupAdAmount}
                              : undo ? RewardAdMgr::Payout{.propUndo = kPopupAdAmount}
                                     : RewardAdMgr::Payout{.propAddRow = kPopupAdAmount});
}

void UILevelPlaying::PlayHardTip() { engine::StartTask(this, HardTip()); }
void UILevelPlaying::PlayHiddenColourTip() { engine::StartTask(this, HiddenColourTip()); }

namespace {
// Read from the game's own level files, once a game.
struct FirstHiddenColour {
    std::optional<int32_t> level;
};
}  // namespace

// Searches levels 1 to 100 in order and stops at the first masked one or the first that cannot be
// read. The result is kept in the Game object; -1 records that the search found none, while an
// empty optional means it has not run yet.
int32_t UILevelPlaying::FirstHiddenColourLevel() {
    std::optional<int32_t>& first = Game::Current().Get<FirstHiddenColour>().level;
    if (!first) {
        first = -1;
        for (int32_t id = 1; id <= 100; ++id) {
            ConfigPB::LevelData level;
            int height = 0;
            if (!LevelDataReader::ReadLevel(LevelDataReader::NormalLevelAddress(id), &level, &height)) break;
            if (level.typelevel() == ConfigPB::Mask) {
                first = id;
                break;
            }
        }
    }
    return *first;
}

engine::Task UILevelPlaying::HardTip() { return StartTip("BigBoard"); }

// If the label or its LocalizedText is not found, the popup still opens, with whatever text it
// holds.
void UILevelPlaying::ShowStartTip(const std::string& key) {
    if (engine::GameObject* popup = tfPopupStartLevel.Get())
        if (engine::GameObject* label = popup->Find("Label"))
            if (auto* text = label->GetComponent<LocalizedText>()) text->SetKey(key);
    SetShown(tfPopupStartLevel, true);
}

// The key is taken by value because the task goes on after the caller has returned; a reference to
// a temporary string would dangle after the wait.
engine::Task UILevelPlaying::StartTip(std::string key) {
    ShowStartTip(key);
    co_await engine::Wait(kStartTipMs);
    SetShown(tfPopupStartLevel, false);
}

engine::Task UILevelPlaying::HiddenColourTip() {
    ShowStartTip("HiddenColourTip");
    // Read before the first wait, so a lift made at any time after the tip appears ends it.
    const int32_t lifts = liftsSeen_;
    // While the nuts drop in the rule cannot be tried yet; the reading time starts once they have.
    // (The task ends with this screen, so its members stay safe to read after every wait.)
    auto playable = [] {
        const LevelPlayMgr* board = LevelPlayMgr::Instance();
        return !board || (!board->bInitViewing && !board->bWaitPlay);
    };
    while (!playable()) co_await engine::NextFrame();
    // The limit is set only now, when the board is playable. With no lift the tip stays 4000 ms
    // from here; a lift after 1500 ms closes it on the next frame check.
    const double until = engine::Runtime::Current().time().GameTimeMs() + kHiddenColourTipMs;
    while (liftsSeen_ == lifts && engine::Runtime::Current().time().GameTimeMs() < until) co_await engine::NextFrame();
    SetShown(tfPopupStartLevel, false);
}

void UILevelPlaying::PlayWin(bool bSkip, bool bFinishLevel) { engine::StartTask(this, Win(bSkip, bFinishLevel)); }

// Owned by the screen: abandoning the level closes the screen, and with it a victory that would
// otherwise load the next stage over the main screen's board.
engine::Task UILevelPlaying::Win(bool bSkip, bool bFinishLevel) {
    // A played win gets an extra second before the effects; a skip goes straight to them. The
    // whole sequence takes about 4 seconds after a win and 3 after a skip.
    if (!bSkip) co_await engine::Wait(1000);
    if (engine::ParticleSystem* fx = fxHard.Get(); fx && !Motion::Reduced()) fx->Play();
    co_await engine::Wait(1200);
    SetShown(panelVictoryStep, true);
    co_await engine::Wait(1000);
    if (engine::Animator* a = winAnimator.Get()) Motion::Play(*a, "VictoryStepback");
    co_await engine::Wait(800);
    SetShown(panelVictoryStep, false);
    // A finished level closes this screen and opens the completion screen. The return matters: the
    // lines below are for the next stage on this same screen.
    if (bFinishLevel) {
        UIMgr::Instance()->CloseUI<UILevelPlaying>(true);
        UIMgr::Instance()->OpenUI("UILevelComplete", nullptr);
        co_return;
    }
    // The load comes first because both refreshes read the new state. Clearing bWaitPlay comes
    // last, and a hidden-colour tip started by the refresh counts its reading time only after
    // that.
    LevelPlayMgr::Instance()->LoadNextNormalLevel();
    RefreshLeveInfo();
    RefreshPropCount();
    LevelPlayMgr::Instance()->bWaitPlay = false;
}
