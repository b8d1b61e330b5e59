// The one boot of a game, shared by the executable, the tests and the benchmarks.
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameComponents.h"
#include "game/framework/Game.h"

std::shared_ptr<engine::SceneLoad> Game::Boot(engine::Runtime& rt, GameServices services) {
    if (services.store) rt.SetStore(std::move(services.store));
    RegisterGameComponents(rt.ComponentTypes());
    if (services.ads) rt.SetAds(services.ads);
    if (services.analytics) rt.SetAnalytics(services.analytics);
    Of(rt);
    if (services.launchScene.empty()) return nullptr;
    return rt.LoadSceneAsync(services.launchScene, engine::LoadSceneMode::Additive, true);
}
