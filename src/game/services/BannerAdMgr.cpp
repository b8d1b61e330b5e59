// The banner: one load at start; without it the game simply runs bannerless.
#include "game/services/BannerAdMgr.h"

#include "engine/core/Object.h"
#include "engine/platform/Log.h"
#include "engine/services/AdService.h"

// Start fixes the position first and then asks for the banner. The answer comes back through two
// callbacks: a loaded banner is shown at once, while an error is only logged and no further load
// is made from here.
void BannerAdMgr::Start() {
    _adUnitId = "Banner_Android";
    if (engine::AdService* service = engine::AdService::Current())
        service->BannerSetPosition(engine::BannerPosition::BottomCenter);
    LoadBanner();
}

void BannerAdMgr::LoadBanner() {
    engine::AdService* service = engine::AdService::Current();
    if (!service) {
        engine::Log::Warning("BannerAdMgr: no ad service installed");
        return;
    }
    // The callbacks may run after this component has gone. They therefore hold a Ref and test what
    // Get returns, where a captured plain pointer could dangle.
    engine::Ref<BannerAdMgr> self(this);
    engine::BannerLoadOptions options;
    options.loadCallback = [self] {
        if (BannerAdMgr* m = self.Get()) m->OnBannerLoaded();
    };
    options.errorCallback = [self](const std::string& message) {
        if (BannerAdMgr* m = self.Get()) m->OnBannerError(message);
    };
    service->BannerLoad(_adUnitId, std::move(options));
}

void BannerAdMgr::HideBannerAd() {
    if (engine::AdService* service = engine::AdService::Current()) service->BannerHide(false);
}

void BannerAdMgr::OnBannerLoaded() {
    engine::Log::Info("Banner loaded");
    engine::AdService* service = engine::AdService::Current();
    if (!service) return;
    engine::BannerShowOptions options;
    options.clickCallback = [] {};
    options.showCallback = [] {};
    options.hideCallback = [] {};
    service->BannerShow(_adUnitId, std::move(options));
}

void BannerAdMgr::OnBannerError(const std::string& message) { engine::Log::Info("Banner Error: " + message); }
