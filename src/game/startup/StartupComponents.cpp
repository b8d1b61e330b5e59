// The start-up flow's component table.
#include "startup/StartupComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "startup/ProcedureGamePlay.h"
#include "startup/ProcedureLaunch.h"
#include "startup/ProcedureLoadDataTable.h"
#include "startup/ProcedureLoadPlayerData.h"
#include "startup/ProcedureLoadScene.h"
#include "startup/Splash.h"

void RegisterStartupComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Splash>("Splash");
    ComponentRegistry::Register<ProcedureLaunch>("ProcedureLaunch");
    ComponentRegistry::Register<ProcedureLoadDataTable>("ProcedureLoadDataTable");
    ComponentRegistry::Register<ProcedureLoadPlayerData>("ProcedureLoadPlayerData");
    ComponentRegistry::Register<ProcedureLoadScene>("ProcedureLoadScene");
    ComponentRegistry::Register<ProcedureGamePlay>("ProcedureGamePlay");
}
