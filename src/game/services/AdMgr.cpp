// Ad service start-up and the helpers the ad managers share.
#include "services/AdMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"

#ifndef SPINDLE_AD_GAME_ID_IOS
#error "SPINDLE_AD_GAME_ID_IOS must be set by the build"
#endif
#ifndef SPINDLE_AD_GAME_ID_ANDROID
#error "SPINDLE_AD_GAME_ID_ANDROID must be set by the build"
#endif

void AdMgr::Awake() {
    engine::GameObject* go = gameObject();
    if (go->Parent() == nullptr) engine::Runtime::Current().DontDestroyOnLoad(go);
    InitializeAds();
}

void AdMgr::Update() {
    if (retryAt_ >= 0.0 && Now() >= retryAt_) {
        retryAt_ = -1.0;
        InitializeAds();
    }
}

void AdMgr::InitializeAds() {
    engine::AdService* service = engine::AdService::Current();
    if (!service || initializing_ || service->IsInitialized() || !service->IsSupported()) return;
    retryAt_ = -1.0;
    // Raised before the call: a service may answer from inside it.
    initializing_ = true;
    service->Initialize(GameId(), false, this);
}

void AdMgr::OnInitializationComplete() {
    initializing_ = false;
    failures_ = 0;
    retryAt_ = -1.0;
    engine::Log::Info("Ads initialization complete.");
}

void AdMgr::OnInitializationFailed(engine::AdInitializationError error, const std::string& message) {
    initializing_ = false;
    engine::Log::Info(std::string("Ads initialization failed: ") + engine::AdErrorName(error) + " - " + message);
    // Never again from inside this call: on a device without the service that would spin for ever.
    retryAt_ = Now() + RetryDelaySeconds(++failures_);
}

std::string AdMgr::GameId() {
    return engine::Platform::GetPlatform() == engine::RuntimePlatform::IPhonePlayer ? SPINDLE_AD_GAME_ID_IOS
                                                                                    : SPINDLE_AD_GAME_ID_ANDROID;
}

double AdMgr::RetryDelaySeconds(int failures) {
    const int doublings = std::clamp(failures - 1, 0, 6);
    const double base = std::min(kRetryMaxSeconds, std::ldexp(1.0, doublings));
    const double spread = (double(engine::Random::Shared().Value()) * 2.0 - 1.0) * kRetryJitter;
    return base * (1.0 + spread);
}

void AdMgr::SendAdAnalytics(engine::AdAction action, engine::AdType adType) {
    engine::AnalyticsService* analytics = engine::AnalyticsService::Current();
    if (!analytics) return;
    engine::AdService* ads = engine::AdService::Current();
    analytics->AddAdEvent(action, adType, ads ? ads->NetworkName() : std::string(), "0");
}

double AdMgr::Now() { return engine::Runtime::Current().time().RealTime(); }
