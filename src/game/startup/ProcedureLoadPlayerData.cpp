// Player data procedure.
#include "startup/ProcedureLoadPlayerData.h"

#include "framework/ProcedureMgr.h"
#include "playerdata/PlayerLocalDataMgr.h"
#include "startup/ProcedureLoadScene.h"

void ProcedureLoadPlayerData::OnEnter() {
    ProcedureBase::OnEnter();
    PlayerLocalDataMgr::Instance->Init();
    ProcedureMgr()->ChangeProcedure<ProcedureLoadScene>();
}
