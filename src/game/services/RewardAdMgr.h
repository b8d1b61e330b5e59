// Rewarded ads: loads them, shows one on request, and hands the reward over on the frame after the view.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/services/IAdLoadListener.h"
#include "engine/services/IAdShowListener.h"

class RewardAdMgr : public engine::Component, public engine::IAdLoadListener, public engine::IAdShowListener {
public:
    static RewardAdMgr* Instance;

    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;
    // Screens read it to decide whether to offer a reward.
    bool bLoaded = false;
    std::function<void()> onComplete;
    // A completed view whose reward is still to be handed over.
    bool bComplete = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

    void LoadAd();
    // Shows the loaded ad; `onComplete` runs on a later frame only if the view is watched to the end.
    void ShowAd(std::function<void()> onComplete);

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

    bool loading_ = false;
    int failures_ = 0;
    double retryAt_ = -1.0;
};
