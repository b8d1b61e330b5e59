// Player data procedure.
#include "game/startup/ProcedureLoadPlayerData.h"

#include "game/framework/ProcedureMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/startup/ProcedureLoadScene.h"
#include "game/ui/KeyBindings.h"

void ProcedureLoadPlayerData::OnEnter() {
    ProcedureBase::OnEnter();
    PlayerLocalDataMgr::Instance()->Init();
    // The player's own keys (the settings cache has been loaded since the launch scene's Awake).
    KeyBindings::LoadSaved();
    ProcedureMgr()->ChangeProcedure<ProcedureLoadScene>();
}
