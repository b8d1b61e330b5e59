// Component table of the player data subsystem.
#include "game/playerdata/PlayerDataComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"

// Adds the two components that keep the player's record and the settings cache to the given
// registry, each under its class name.
void RegisterPlayerDataComponents(engine::ComponentRegistry& registry) {
    registry.Add<PlayerLocalDataMgr>("PlayerLocalDataMgr");
    registry.Add<PlayerLocalCacheMgr>("PlayerLocalCacheMgr");
}
