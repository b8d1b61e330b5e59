// The start-up flow's component table.
#include "game/startup/StartupComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/startup/ProcedureGamePlay.h"
#include "game/startup/ProcedureLaunch.h"
#include "game/startup/ProcedureLoadDataTable.h"
#include "game/startup/ProcedureLoadPlayerData.h"
#include "game/startup/ProcedureLoadScene.h"
#include "game/startup/Splash.h"

// Ties each start-up class to the name it is registered under, the splash first and then the five
// procedures in the order they run. A procedure added to the flow needs its own entry here to be
// registered with them.
void RegisterStartupComponents(engine::ComponentRegistry& registry) {
    registry.Add<Splash>("Splash");
    registry.Add<ProcedureLaunch>("ProcedureLaunch");
    registry.Add<ProcedureLoadDataTable>("ProcedureLoadDataTable");
    registry.Add<ProcedureLoadPlayerData>("ProcedureLoadPlayerData");
    registry.Add<ProcedureLoadScene>("ProcedureLoadScene");
    registry.Add<ProcedureGamePlay>("ProcedureGamePlay");
}
