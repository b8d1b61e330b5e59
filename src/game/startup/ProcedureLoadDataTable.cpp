// Table loading procedure.
#include "startup/ProcedureLoadDataTable.h"

#include "config/DataTableMgr.h"
#include "framework/ProcedureMgr.h"
#include "startup/ProcedureLoadPlayerData.h"
#include "startup/Splash.h"

void ProcedureLoadDataTable::OnEnter() {
    Splash* s = Splash::Instance;
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 0);
    ProcedureBase::OnEnter();
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 1);
    // Without its tables the game cannot go on; the reader has logged why, and start-up stops here.
    if (!DataTableMgr::Instance->InitDataTable()) return;
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 2);
    ProcedureMgr()->ChangeProcedure<ProcedureLoadPlayerData>();
}
