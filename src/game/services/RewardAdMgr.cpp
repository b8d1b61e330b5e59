// Rewarded ad loading, showing and the reward hand-off on the main loop.
#include "services/RewardAdMgr.h"

#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"
#include "engine/services/AdService.h"
#include "services/AdRetry.h"
#include "services/GAMgr.h"

RewardAdMgr* RewardAdMgr::Instance = nullptr;

void RewardAdMgr::Load(engine::PropReader& p) {
    p.String("_androidAdUnitId", _androidAdUnitId);
    p.String("_iOSAdUnitId", _iOSAdUnitId);
}

void RewardAdMgr::Start() {
    Instance = this;
    // The Android placement serves iOS too; the iOS one is kept only as a setting.
    _adUnitId = _androidAdUnitId;
    LoadAd();
}

void RewardAdMgr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void RewardAdMgr::Update() {
    if (bComplete) {
        std::function<void()> reward = onComplete;
        bComplete = false;
        if (reward) reward();
        GAMgr::SendAdEvent(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo);
    }
    if (retryAt_ >= 0.0 && AdRetry::Now() >= retryAt_) {
        retryAt_ = -1.0;
        RequestLoad();
    }
}

void RewardAdMgr::LoadAd() {
    bLoaded = false;
    if (loading_) return;
    if (!engine::AdService::Current()) {
        engine::Log::Warning("RewardAdMgr: no ad service installed");
        return;
    }
    engine::Log::Info("Loading Ad: " + _adUnitId);
    RequestLoad();
}

void RewardAdMgr::RequestLoad() {
    engine::AdService* service = engine::AdService::Current();
    if (loading_ || !service) return;
    retryAt_ = -1.0;
    // Raised before the call: a service may answer from inside it.
    loading_ = true;
    service->Load(_adUnitId, this);
}

void RewardAdMgr::ScheduleRetry(double at) {
    if (retryAt_ < 0.0 || at < retryAt_) retryAt_ = at;
}

void RewardAdMgr::ShowAd(std::function<void()> callback) {
    if (!bLoaded) return;
    engine::AdService* service = engine::AdService::Current();
    if (!service) return;
    onComplete = std::move(callback);
    service->Show(_adUnitId, this);
}

void RewardAdMgr::OnAdLoaded(const std::string& adUnitId) {
    engine::Log::Info("Ad Loaded: " + adUnitId);
    if (adUnitId != _adUnitId) return;
    bLoaded = true;
    loading_ = false;
    failures_ = 0;
}

void RewardAdMgr::OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error,
                                   const std::string& message) {
    engine::Log::Info("Error loading Ad Unit " + adUnitId + ": " + engine::AdErrorName(error) + " - " + message);
    if (adUnitId != _adUnitId) return;
    loading_ = false;
    // Later, never from inside this report: without a service every load fails at once.
    ScheduleRetry(AdRetry::Now() + AdRetry::DelaySeconds(++failures_));
}

void RewardAdMgr::OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) {
    engine::Log::Info("Error showing Ad Unit " + adUnitId + ": " + engine::AdErrorName(error) + " - " + message);
    if (adUnitId != _adUnitId) return;
    // A fresh ad on the next frame; a load already out or a backoff already waiting covers it.
    if (!loading_) ScheduleRetry(AdRetry::Now());
}

void RewardAdMgr::OnShowComplete(const std::string& adUnitId, engine::AdShowCompletionState state) {
    if (adUnitId != _adUnitId) return;
    if (state != engine::AdShowCompletionState::COMPLETED) return;
    engine::Log::Info("Rewarded ad completed: " + adUnitId);
    bComplete = true;
    // bLoaded stays true meanwhile: the next ad is on its way.
    RequestLoad();
}
