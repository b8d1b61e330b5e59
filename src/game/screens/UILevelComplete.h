// The level-complete screen: the completion reward, the chest and theme progress with their reward
// popups, extra gems for an ad, the daily puzzle's result to share, and the way on to the next
// level or the special-level offer.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine
class UITopDiamond;

class UILevelComplete : public UIBase, public IEventHandle {
public:
    // Fixed amounts of this screen; the table's reward keys are deliberately not read.
    static constexpr int kCompleteGold = 10;
    static constexpr int kAdGold = 40;
    static constexpr int kChestFrags = 4;
    static constexpr int kChestGold = 20;
    static constexpr int kThemeFrags = 5;
    // Theme progress shows and grows only once the next level is above this one.
    static constexpr int kThemeAfterLevel = 4;
    // The theme popup's buttons come this long after it opens.
    static constexpr int kThemeButtonsMs = 500;

    bool animing = true;
    int32_t newThemeId = 0;
    bool addPropUndo = false;
    bool bGetedChest = false;
    // A tap on Continue during the count: the count ends at once, and the screen goes on as soon
    // as no reward popup waits for an answer.
    bool hurry = false;
    bool continueWanted = false;

    engine::Ref<engine::GameObject> PopupWin;
    engine::Ref<engine::GameObject> PopupRewardChest;
    engine::Ref<engine::GameObject> PopupRewardTheme;
    engine::Ref<UITopDiamond> topDiamondUI;
    engine::Ref<engine::Button> btnNextLevel;
    engine::Ref<engine::Button> btnWatchAds;
    engine::Ref<engine::GameObject> tfReward;    // the completion's "+10", shown only when it pays
    engine::Ref<engine::GameObject> tfLevelChest;
    engine::Ref<engine::GameObject> tfThemeProcess;
    engine::Ref<engine::Button> btnClaimChest;
    engine::Ref<engine::Button> btnGetAllChest;
    engine::Ref<engine::Button> btnLaterTheme;
    engine::Ref<engine::Button> btnClaimTheme;
    engine::Ref<engine::Image> themeIcon;
    engine::Ref<engine::Image> iconTheme;
    engine::Ref<engine::GameObject> tfGem;
    engine::Ref<engine::GameObject> tfUndo;
    engine::Ref<engine::GameObject> tfAddRow;
    engine::Ref<engine::Image> fillChest;
    engine::Ref<engine::Image> fillTheme;
    engine::Ref<engine::Text> tChest;
    engine::Ref<engine::Text> tTheme;
    engine::Ref<engine::Text> tMoves;             // the player's moves against par
    engine::Ref<engine::GameObject> tfPerfect;    // shown when par was equalled
    engine::Ref<engine::Text> tPerfect;
    engine::Ref<engine::Button> btnCopyDaily;    // the daily's result and squares to the clipboard
    engine::Ref<engine::Text> tCopyDaily;
    engine::Ref<engine::ParticleSystem> Par_F;
    engine::Ref<engine::ParticleSystem> fxGem;
    engine::Ref<engine::ParticleSystem> fxUndo;
    engine::Ref<engine::ParticleSystem> fxAddRow;
    engine::Ref<engine::Animator> idleOpenChest;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnOpen(const void* userData) override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void PlayAni();
    void OnClickClaimChest();
    // The chest claim after a watched ad: the gems and the prop shown.
    void GetAll();
    void OnClickUseTheme();
    void OnClickLaterTheme();
    void OnClickNextLevel();
    void OnClickWatchAds();
    void OnClickCopyDaily();

private:
    // How far the win panel's count has gone, so that a hurried run goes on from there.
    enum class Count { Start, Bars, Gained, Shown, Done };

    engine::Task RewardSequence();
    engine::Task TakeChest(bool withProp);
    // Ends the count's tweens where they were going.
    void FinishCount(bool showTheme);
    void GoOn();
    void ShowPopupWin();
    void RefreshCounts(bool showTheme);
    void ShowSavedProgress();
    void ShowScore();

    int32_t eventHandlerIndex = 0;
    Count count = Count::Start;
    // Each run of the sequence; a run left behind by a hurried one ends at its next wait.
    int sequenceRun = 0;
    int goldBeforeChest = 0;
};
