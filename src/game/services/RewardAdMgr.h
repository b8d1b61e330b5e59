// Rewarded ads: loads them, shows one on request, and hands the reward over on the frame after the view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/IAdLoadListener.h"
#include "engine/services/IAdShowListener.h"
#include "game/framework/EventArgsBase.h"
#include "game/framework/Game.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// What a reward adds to the player's stock, given with the request. Once the service reports the
// reward earned it is kept in the saved record until the close pays it, so a game that ends in
// between pays it at the next start. A reward that acts on the game in play (a skip, a
// restart, a chest's claim) has none: it is paid only by its callback.
struct RewardAdPayout {
    int32_t gold = 0;
    int32_t propUndo = 0;
    int32_t propAddRow = 0;
    int32_t propHint = 0;
    bool freeGemStep = false;  // the gems are a step of the free-gem ladder
    bool Empty() const { return gold <= 0 && propUndo <= 0 && propAddRow <= 0 && propHint <= 0; }
};

class RewardAdMgr : public engine::Component, public engine::IAdLoadListener, public engine::IAdShowListener {
public:
    // Posted from GpEventMgr on the frame after a rewarded ad was closed before its end: no reward.
    class AdClosedEarlyEvent : public EventArgsBase {
    public:
        void Clear() override {}
    };

    using Payout = RewardAdPayout;

    // The one of the current runtime's game; null while there is none.
    static RewardAdMgr* Instance() { return Game::Slot<RewardAdMgr>(); }

    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;
    // Screens read it to decide whether to offer a reward.
    bool bLoaded = false;
    std::function<void()> onComplete;
    // A completed view whose reward is still to be handed over.
    bool bComplete = false;
    // A view closed early, still to be told.
    bool bClosedEarly = false;
    // The service reported the reward earned; it is still to be written to the record.
    bool bEarned = false;
    // The stock the request of `onComplete` pays.
    Payout payout;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

    void LoadAd();
    // Shows the loaded ad; `onComplete` runs on a later frame only if the view is watched to the end.
    // Without an ad ready (the next one still loading, or a failed load waiting to be retried) the
    // request waits and the ad opens as soon as one has loaded; `from`, the button tapped, shows
    // that the ad is coming meanwhile. A waiting request ends with its button (screen closed,
    // button hidden) or when another request replaces it.
    void ShowAd(std::function<void()> onComplete, engine::Button* from = nullptr, Payout payout = {});
    // Whether a request is waiting for its ad.
    bool ShowPending() const { return bShowPending_; }
    static constexpr const char* kWaitingMarkName = "AdComing";

    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) override;
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& adUnitId, engine::AdShowCompletionState state) override;
    void OnShowRewardEarned(const std::string& adUnitId) override;

private:
    // Asks for the next ad without touching bLoaded; at most one request is out at a time.
    void RequestLoad();
    void ScheduleRetry(double at);
    void ShowNow();
    void Pend(std::function<void()> callback, engine::Button* from, Payout payout);
    // A view that ends without its reward: what the record holds unpaid for it is not owed.
    void ForgetEarned();
    void ClearPending();

    // Ready to show at once: loaded and not yet used by a show.
    bool adReady_ = false;
    bool showing_ = false;
    bool bShowPending_ = false;
    std::function<void()> pendingComplete_;
    Payout pendingPayout_;
    // What an earlier run left earned and unpaid is looked at once the record is read.
    bool unpaidChecked_ = false;
    // The view on screen has been reported earned.
    bool viewEarned_ = false;
    // A view ended unpaid; the record is cleared on the next tick, as it is written.
    bool bForgetEarned_ = false;
    bool bPendingHasButton_ = false;
    engine::Ref<engine::Button> pendingFrom_;
    engine::Ref<engine::Button> showingFrom_;  // the button of the show in progress
    engine::Ref<engine::GameObject> waitingMark_;

    bool loading_ = false;
    int failures_ = 0;
    double retryAt_ = -1.0;
};
