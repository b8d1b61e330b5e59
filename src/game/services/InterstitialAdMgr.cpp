// Interstitial loading and showing, with failed loads tried again after a growing delay.
#include "game/services/InterstitialAdMgr.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "game/services/AdRetry.h"
#include "game/services/GAMgr.h"


// Loads an interstitial and shows it on request. LoadAd sends the request, and the service answers
// through OnAdLoaded or OnAdFailedToLoad; a failed load or show sets retryAt_, and Update calls
// LoadAd again when that time comes. Start picks the ad unit for the platform but loads nothing,
// so it has to run before LoadAd and ShowAd, which both use that identifier.
void InterstitialAdMgr::Load(engine::PropReader& p) {
    p.String("_androidAdUnitId", _androidAdUnitId);
    p.String("_iOsAdUnitId", _iOsAdUnitId);
}

void InterstitialAdMgr::Start() {
    Instance = this;
    _adUnitId = engine::Platform::GetPlatform() == engine::RuntimePlatform::IPhonePlayer ? _iOsAdUnitId
                                                                                          : _androidAdUnitId;
}

void InterstitialAdMgr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void InterstitialAdMgr::Update() {
    // A negative retryAt_ means that no retry is waiting.
    if (retryAt_ >= 0.0) engine::Runtime::Current().WakeAt(retryAt_);
    if (retryAt_ >= 0.0 && AdRetry::Now() >= retryAt_) {
        // Cleared before the call, so that a time set by a failure reported from inside LoadAd is
        // not wiped.
        retryAt_ = -1.0;
        LoadAd();
    }
}

void InterstitialAdMgr::LoadAd() {
    bLoaded = false;
    // One load at a time: its answer is still to come.
    if (loading_) return;
    engine::AdService* service = engine::AdService::Current();
    if (!service) {
        engine::Log::Warning("InterstitialAdMgr: no ad service installed");
        return;
    }
    // This load takes the place of a retry still waiting, which would otherwise fire as well.
    retryAt_ = -1.0;
    engine::Log::Info("Loading Ad: " + _adUnitId);
    // Raised before the call: if the service answers from inside Load, raising it afterwards would
    // leave it set and block later loads.
    loading_ = true;
    service->Load(_adUnitId, this);
}

void InterstitialAdMgr::ShowAd() {
    if (!bLoaded) return;
    engine::AdService* service = engine::AdService::Current();
    if (!service) return;
    engine::Log::Info("Showing Ad: " + _adUnitId);
    service->Show(_adUnitId, this);
}

void InterstitialAdMgr::OnAdLoaded(const std::string& adUnitId) {
    if (adUnitId == _adUnitId) {
        loading_ = false;
        failures_ = 0;
    }
    bLoaded = true;
    engine::Log::Info("OnAdLoaded: " + adUnitId);
}

void InterstitialAdMgr::OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error,
                                         const std::string& message) {
    engine::Log::Info("Error loading Ad Unit: " + adUnitId + " - " + engine::AdErrorName(error) + " - " + message);
    if (adUnitId != _adUnitId) return;
    loading_ = false;
    // Counted up first, so the first failure waits about 1 s, the second 2 s and the third 4 s,
    // each give or take 10 %.
    retryAt_ = AdRetry::Now() + AdRetry::DelaySeconds(++failures_);
}

// A backoff already waiting is kept, and failures_ stays as it is because no load has failed.
void InterstitialAdMgr::OnShowFailure(const std::string& adUnitId, engine::AdShowError error,
                                      const std::string& message) {
    engine::Log::Info("Error showing Ad Unit " + adUnitId + ": " + engine::AdErrorName(error) + " - " + message);
    // The new load goes out on the next frame rather than from inside the service's report.
    if (retryAt_ < 0.0) retryAt_ = AdRetry::Now();
}

void InterstitialAdMgr::OnShowComplete(const std::string&, engine::AdShowCompletionState) {
    GAMgr::SendAdEvent(engine::AdAction::Show, engine::AdType::Interstitial);
}
