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
    // Without its tables the game cannot go on: start-up stops here, and the player sees why
    // rather than a splash that never ends.
    std::string why;
    if (!DataTableMgr::Instance->InitDataTable(&why)) {
        Splash::StopStartup("The game's data cannot be read.", why);
        return;
    }
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 2);
    ProcedureMgr()->ChangeProcedure<ProcedureLoadPlayerData>();
}
