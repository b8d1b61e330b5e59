// Component table of the ad managers and the analytics manager.
#include "services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "services/AdMgr.h"
#include "services/BannerAdMgr.h"
#include "services/GAMgr.h"
#include "services/InterstitialAdMgr.h"
#include "services/RewardAdMgr.h"

void RegisterServiceComponents() {
    engine::ComponentRegistry::Register<AdMgr>("AdMgr");
    engine::ComponentRegistry::Register<BannerAdMgr>("BannerAdMgr");
    engine::ComponentRegistry::Register<InterstitialAdMgr>("InterstitialAdMgr");
    engine::ComponentRegistry::Register<RewardAdMgr>("RewardAdMgr");
    engine::ComponentRegistry::Register<GAMgr>("GAMgr");
}
