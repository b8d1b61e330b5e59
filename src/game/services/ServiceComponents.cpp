// Component table of the ad managers and the analytics manager.
#include "game/services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/AdMgr.h"
#include "game/services/BannerAdMgr.h"
#include "game/services/GAMgr.h"
#include "game/services/InterstitialAdMgr.h"
#include "game/services/RewardAdMgr.h"

// Gives the component registry a name for each manager class. Templates refer to the strings, so a
// class may be renamed freely, but a changed string no longer matches the templates that use it.
void RegisterServiceComponents() {
    engine::ComponentRegistry::Register<AdMgr>("AdMgr");
    engine::ComponentRegistry::Register<BannerAdMgr>("BannerAdMgr");
    engine::ComponentRegistry::Register<InterstitialAdMgr>("InterstitialAdMgr");
    engine::ComponentRegistry::Register<RewardAdMgr>("RewardAdMgr");
    engine::ComponentRegistry::Register<GAMgr>("GAMgr");
}
