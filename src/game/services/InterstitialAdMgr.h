// Loads and shows full-screen interstitial ads on request; the game itself never asks for one.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/services/IAdLoadListener.h"
#include "engine/services/IAdShowListener.h"
#include "game/framework/Game.h"

class InterstitialAdMgr : public engine::Component, public engine::IAdLoadListener, public engine::IAdShowListener {
public:
    // The one of the current runtime's game; null while there is none.
    static InterstitialAdMgr* Instance() { return Game::Slot<InterstitialAdMgr>(); }

    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";
    // Empty until Start copies one of the two identifiers above into it.
    std::string _adUnitId;
    bool bLoaded = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

    void LoadAd();
    void ShowAd();

    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) override;
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& adUnitId, engine::AdShowCompletionState state) override;

private:
    bool loading_ = false;
    int failures_ = 0;
    // Measured on the clock of AdRetry::Now; negative when no retry is waiting.
    double retryAt_ = -1.0;
};
