// Ad service start-up.
#include "game/services/AdMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "game/services/AdRetry.h"

#ifndef SPINDLE_AD_GAME_ID_IOS
#error "SPINDLE_AD_GAME_ID_IOS must be set by the build"
#endif
#ifndef SPINDLE_AD_GAME_ID_ANDROID
#error "SPINDLE_AD_GAME_ID_ANDROID must be set by the build"
#endif

// Awake makes the first attempt to start the ad service, which answers through one of the two
// listener methods. Success clears the failure count; failure sets retryAt_, and Update watches
// that time and calls InitializeAds again once it has come. Between request and answer
// initializing_ is true, so a further call in that span does nothing.
void AdMgr::Awake() {
    engine::GameObject* go = gameObject();
    if (go->Parent() == nullptr) engine::Runtime::Current().DontDestroyOnLoad(go);
    InitializeAds();
}

void AdMgr::Update() {
    // A negative retryAt_ means that no retry is waiting.
    if (retryAt_ >= 0.0) engine::Runtime::Current().WakeAt(retryAt_);
    if (retryAt_ >= 0.0 && AdRetry::Now() >= retryAt_) {
        // Cleared before the attempt: a start that fails from inside the call sets a new time,
        // which clearing afterwards would wipe out.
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
    retryAt_ = AdRetry::Now() + AdRetry::DelaySeconds(++failures_);
}

std::string AdMgr::GameId() {
    return engine::Platform::GetPlatform() == engine::RuntimePlatform::IPhonePlayer ? SPINDLE_AD_GAME_ID_IOS
                                                                                    : SPINDLE_AD_GAME_ID_ANDROID;
}

