// Component table of the ad managers and the analytics manager.
#include "game/services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/AdMgr.h"
#include "game/services/BannerAdMgr.h"
#include "game/services/GAMgr.h"
#include "game/services/InterstitialAdMgr.h"
#include "game/services/RewardAdMgr.h"

// Ties each manager class to a name in the component registry. The names are plain strings, so
// renaming a class does not change the name it is registered under.
void RegisterServiceComponents(engine::ComponentRegistry& registry) {
    registry.Add<AdMgr>("AdMgr");
    registry.Add<BannerAdMgr>("BannerAdMgr");
    registry.Add<InterstitialAdMgr>("InterstitialAdMgr");
    registry.Add<RewardAdMgr>("RewardAdMgr");
    registry.Add<GAMgr>("GAMgr");
}
