// The start-up flow's component table.
#include "game/startup/StartupComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/startup/ProcedureGamePlay.h"
#include "game/startup/ProcedureLaunch.h"
#include "game/startup/ProcedureLoadDataTable.h"
#include "game/startup/ProcedureLoadPlayerData.h"
#include "game/startup/ProcedureLoadScene.h"
#include "game/startup/Splash.h"

// Ties the splash and the start-up procedures to the strings the component registry knows them by.
// Each string repeats its class name, but nothing links the two: after renaming a class, keep the
// string, or change the templates that use it as well.
void RegisterStartupComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Splash>("Splash");
    ComponentRegistry::Register<ProcedureLaunch>("ProcedureLaunch");
    ComponentRegistry::Register<ProcedureLoadDataTable>("ProcedureLoadDataTable");
    ComponentRegistry::Register<ProcedureLoadPlayerData>("ProcedureLoadPlayerData");
    ComponentRegistry::Register<ProcedureLoadScene>("ProcedureLoadScene");
    ComponentRegistry::Register<ProcedureGamePlay>("ProcedureGamePlay");
}
