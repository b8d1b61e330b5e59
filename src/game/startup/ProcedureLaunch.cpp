// Launch procedure.
#include "startup/ProcedureLaunch.h"

#include "engine/platform/Platform.h"
#include "framework/ProcedureMgr.h"
#include "startup/ProcedureLoadDataTable.h"
#include "startup/Splash.h"

void ProcedureLaunch::OnEnter() {
    ProcedureBase::OnEnter();
    if (Splash* s = Splash::Instance) s->RefreshProgress(Splash::ProgressState::Launch, 1);
}

void ProcedureLaunch::Update() {
    if (engine::Platform::GetSystemLanguage() == engine::SystemLanguage::ChineseSimplified) return;
    if (Splash* s = Splash::Instance) s->RefreshProgress(Splash::ProgressState::Launch, 2);
    ProcedureMgr()->ChangeProcedure<ProcedureLoadDataTable>();
}
