// Component table of the player data subsystem.
#include "playerdata/PlayerDataComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "playerdata/PlayerLocalCacheMgr.h"
#include "playerdata/PlayerLocalDataMgr.h"

void RegisterPlayerDataComponents() {
    engine::ComponentRegistry::Register<PlayerLocalDataMgr>("PlayerLocalDataMgr");
    engine::ComponentRegistry::Register<PlayerLocalCacheMgr>("PlayerLocalCacheMgr");
}
