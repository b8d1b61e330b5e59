// The framework's component table.
#include "framework/FrameworkComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/FrameWorkRoot.h"
#include "framework/GameObjectPool.h"
#include "framework/GameSpeedMgr.h"
#include "framework/ProcedureMgr.h"
#include "framework/UpdateFrame.h"

void RegisterFrameworkComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ProcedureMgr>("ProcedureMgr");
    ComponentRegistry::Register<FrameWorkRoot>("FrameWorkRoot");
    ComponentRegistry::Register<GameSpeedMgr>("GameSpeedMgr");
    ComponentRegistry::Register<UpdateFrame>("UpdateFrame");
    ComponentRegistry::Register<GameObjectPool>("GameObjectPool");
}
