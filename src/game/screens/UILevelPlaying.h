// The screen over the board while a level is played: title and stage marker, props and their
// popup, the ad-reward offer, the no-move banner and the victory sequence.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine
class UITopDiamond;

class UILevelPlaying : public UIBase, public IEventHandle {
public:
    static constexpr float kAdRewardPeriod = 15.0f;  // seconds of game time
    static constexpr int kPopupPrice = 150;
    static constexpr int kPopupBuyAmount = 7;
    static constexpr int kPopupAdAmount = 5;
    static constexpr int kStartTipStickCount = 8;
    static constexpr int kStartTipMs = 2375;
    // The hidden-colour tip explains a rule the player needs once the board is theirs: it stays for
    // this long after the board becomes playable, or until the first lift.
    static constexpr int kHiddenColourTipMs = 4000;
    static constexpr const char* kDeadEndKey = "DeadEnd";
    static constexpr double kPropPulseSeconds = 0.9;
    static constexpr float kPropPulseScale = 0.12f;

    bool bCurrGetPropUndo = false;
    bool bCurrGetPropHint = false;  // the popup is about hints (over bCurrGetPropUndo)
    float lastRefreshAdRewardTime = 0.0f;
    int adRewardType = 0;  // AdRewardType: 0 undo, 1 extra stick, 2 gems
    int adRewardCount = 0;

    engine::Ref<engine::GameObject> panelVictoryStep;
    engine::Ref<engine::GameObject> tfPopupStartLevel;
    engine::Ref<engine::Button> btnRemoveAds;
    engine::Ref<engine::Button> buttonListLevel;
    engine::Ref<engine::Button> btnPause;
    engine::Ref<engine::Button> btnSkip;
    engine::Ref<engine::Button> btnRollBack;
    engine::Ref<engine::Button> btnAddStick;
    engine::Ref<engine::Button> btnRestart;
    engine::Ref<engine::Button> btnReward;
    engine::Ref<engine::Button> PopupAddItem;
    engine::Ref<engine::Button> PopupNoMove;
    engine::Ref<UITopDiamond> topDiamondUI;
    engine::Ref<engine::GameObject> tfNoMorePossibleMove;
    engine::Ref<engine::ParticleSystem> fxNormal;
    engine::Ref<engine::ParticleSystem> fxHard;
    engine::Ref<engine::Animator> winAnimator;
    engine::Ref<engine::Text> tLevel;
    engine::Ref<engine::GameObject> step;
    engine::Ref<engine::GameObject> tfRollAdd;
    engine::Ref<engine::GameObject> tfStickAdd;
    engine::Ref<engine::GameObject> tfAddStickTip;
    engine::Ref<engine::Text> textReward;
    engine::Ref<engine::GameObject> tfRewardGem;
    engine::Ref<engine::GameObject> tfRewardUndo;
    engine::Ref<engine::GameObject> tfRewardStick;
    engine::Ref<engine::Text> tRollBack;
    engine::Ref<engine::Text> tAddStick;
    engine::Ref<engine::Button> btnCloseMoreItem;
    engine::Ref<engine::Button> btnWatchAdsItem;
    engine::Ref<engine::GameObject> imageItemRollBack;
    engine::Ref<engine::GameObject> imageItemAddStick;
    engine::Ref<engine::Button> btnBuyItem;
    engine::Ref<engine::GameObject> imageItemRollBack2;
    engine::Ref<engine::GameObject> imageItemAddStick2;
    engine::Ref<engine::GameObject> tfDeadEnd;  // "no way to win from here", while the board is proven lost
    engine::Ref<engine::Text> tDeadEnd;
    engine::Ref<engine::Button> btnHint;             // hint prop
    engine::Ref<engine::Text> tHint;                 // hints left
    engine::Ref<engine::GameObject> tfHintAdd;       // get-more badge, shown at 0 hints
    engine::Ref<engine::GameObject> imageItemHint;   // popup icons for hints
    engine::Ref<engine::GameObject> imageItemHint2;
    static constexpr const char* kHintNoneKey = "HintNone";

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnUpdate() override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void RefreshLeveInfo();
    void RefreshPropCount();
    void RefreshAdReward(bool bInit);
    void PlayHardTip();
    // The start tip of the first hidden-colour level in the normal set.
    void PlayHiddenColourTip();
    // The number of the first normal level whose nuts hide their colour (read once a game from the files).
    static int32_t FirstHiddenColourLevel();
    void PlayWin(bool bSkip, bool bFinishLevel);
    void GetMoveProp();
    void CloseGetMoveProp();
    void OnClickBuyItem();
    void OnClickWatchAdsItem();

    // Presses the button as a click on it would, with everything its listeners do; a button that
    // is hidden, not interactable or under a group that takes no clicks does nothing (false).
    static bool PressButton(engine::Button* button);

private:
    void BindButtons();
    // The board's keys that stand for this screen's buttons (the board itself answers the focus,
    // the press and Back over a lifted run).
    void HandleKeys();
    void OnClickReward();
    void OnClickRollBack();
    void OnClickAddStick();
    void OnClickHint();
    void OnHint(bool bShown, bool bDeadEnd);
    void OnNotContinue();
    void OnDeadEnd(bool bDeadEnd);
    // The board's three messages take turns, so that none covers another: the stuck banner's rise,
    // then the add-stick tip (once per install) or else the dead-end notice. Any change of the board
    // takes whichever stands away.
    void AfterBanner();
    void ShowDeadEnd(bool on);
    void ClearBoardMessages();
    bool bDeadEndProven = false;  // the board search's last word, shown once the banner has risen
    engine::Tween bannerTween;
    engine::Task PulseProps();
    bool bPulsingProps = false;  // one beat at a time, however often the notice comes back
    engine::Task HardTip();
    engine::Task StartTip(std::string key);
    engine::Task HiddenColourTip();
    void ShowStartTip(const std::string& key);
    int32_t liftsSeen_ = 0;  // lifts since the screen opened
    engine::Task Win(bool bSkip, bool bFinishLevel);

    int32_t eventHandlerIndex = 0;
};
