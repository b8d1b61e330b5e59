// Rewarded ads: loads them, shows one on request, and hands the reward over on the frame after the view.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/IAdLoadListener.h"
#include "engine/services/IAdShowListener.h"
#include "game/framework/EventArgsBase.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class RewardAdMgr : public engine::Component, public engine::IAdLoadListener, public engine::IAdShowListener {
public:
    // Posted from GpEventMgr on the frame after a rewarded ad was closed before its end: no reward.
    class AdClosedEarlyEvent : public EventArgsBase {
    public:
        void Clear() override {}
    };

    static RewardAdMgr* Instance;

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
    void ShowAd(std::function<void()> onComplete, engine::Button* from = nullptr);
    // Whether a request is waiting for its ad.
    bool ShowPending() const { return bShowPending_; }
    static constexpr const char* kWaitingMarkName = "AdComing";

    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) override;
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& adUnitId, engine::AdShowCompletionState state) override;

private:
    // Asks for the next ad without touching bLoaded; at most one request is out at a time.
    void RequestLoad();
    void ScheduleRetry(double at);
    void ShowNow();
    void Pend(std::function<void()> callback, engine::Button* from);
    void ClearPending();

    // Ready to show at once: loaded and not yet used by a show.
    bool adReady_ = false;
    bool showing_ = false;
    bool bShowPending_ = false;
    std::function<void()> pendingComplete_;
    bool bPendingHasButton_ = false;
    engine::Ref<engine::Button> pendingFrom_;
    engine::Ref<engine::Button> showingFrom_;  // the button of the show in progress
    engine::Ref<engine::GameObject> waitingMark_;

    bool loading_ = false;
    int failures_ = 0;
    double retryAt_ = -1.0;
};
