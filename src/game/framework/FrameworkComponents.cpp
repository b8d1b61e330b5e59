// The framework's component table.
#include "game/framework/FrameworkComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/framework/FrameWorkRoot.h"
#include "game/framework/GameObjectPool.h"
#include "game/framework/GameSpeedMgr.h"
#include "game/framework/ProcedureMgr.h"
#include "game/framework/UpdateFrame.h"

// Binds each framework class to the text name the component registry knows it by. Templates and
// scenes refer to that string, so a class may be renamed freely while its string has to stay.
void RegisterFrameworkComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ProcedureMgr>("ProcedureMgr");
    ComponentRegistry::Register<FrameWorkRoot>("FrameWorkRoot");
    ComponentRegistry::Register<GameSpeedMgr>("GameSpeedMgr");
    ComponentRegistry::Register<UpdateFrame>("UpdateFrame");
    ComponentRegistry::Register<GameObjectPool>("GameObjectPool");
}
