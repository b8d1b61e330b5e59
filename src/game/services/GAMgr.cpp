// Analytics start-up and the ad event.
#include "game/services/GAMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"

// Awake keeps a root object alive across scene loads, and Start then brings analytics up. On iOS
// the tracking question goes first, with this object as listener; each of its four answers leads
// to InitService, so a refusal delays the start but does not prevent it.
void GAMgr::Awake() {
    engine::GameObject* go = gameObject();
    if (go->Parent() == nullptr) engine::Runtime::Current().DontDestroyOnLoad(go);
}

void GAMgr::Start() {
    engine::AnalyticsService* service = engine::AnalyticsService::Current();
    if (!service) {
        engine::Log::Warning("GAMgr: no analytics service installed");
        return;
    }
    if (engine::Platform::GetPlatform() == engine::RuntimePlatform::IPhonePlayer)
        service->RequestTrackingAuthorization(this);
    else
        service->Initialize();
}

void GAMgr::InitService() {
    if (engine::AnalyticsService* service = engine::AnalyticsService::Current()) service->Initialize();
}

void GAMgr::SendAdEvent(engine::AdAction action, engine::AdType adType) {
    engine::AnalyticsService* analytics = engine::AnalyticsService::Current();
    if (!analytics) return;
    engine::AdService* ads = engine::AdService::Current();
    // Without an ad service the event is still sent, with an empty network name.
    analytics->AddAdEvent(action, adType, ads ? ads->NetworkName() : std::string(), "0");
}
