// The framework's component table.
#include "game/framework/FrameworkComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/framework/FrameWorkRoot.h"
#include "game/framework/GameObjectPool.h"
#include "game/framework/GameSpeedMgr.h"
#include "game/framework/ProcedureMgr.h"
#include "game/framework/UpdateFrame.h"

// Ties five framework component classes to text names in the registry it is given. Each string
// equals its class name, and changing one breaks the match with data that still uses it.
void RegisterFrameworkComponents(engine::ComponentRegistry& registry) {
    registry.Add<ProcedureMgr>("ProcedureMgr");
    registry.Add<FrameWorkRoot>("FrameWorkRoot");
    registry.Add<GameSpeedMgr>("GameSpeedMgr");
    registry.Add<UpdateFrame>("UpdateFrame");
    registry.Add<GameObjectPool>("GameObjectPool");
}
