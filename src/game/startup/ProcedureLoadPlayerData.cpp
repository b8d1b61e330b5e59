// Player data procedure.
#include "game/startup/ProcedureLoadPlayerData.h"

#include "game/framework/ProcedureMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/startup/ProcedureLoadScene.h"

void ProcedureLoadPlayerData::OnEnter() {
    ProcedureBase::OnEnter();
    PlayerLocalDataMgr::Instance()->Init();
    ProcedureMgr()->ChangeProcedure<ProcedureLoadScene>();
}
