// Launch procedure.
#include "startup/ProcedureLaunch.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "framework/ProcedureMgr.h"
#include "startup/ProcedureLoadDataTable.h"
#include "startup/Splash.h"

void ProcedureLaunch::OnEnter() {
    ProcedureBase::OnEnter();
    if (Splash* s = Splash::Instance) s->RefreshProgress(Splash::ProgressState::Launch, 1);
}

void ProcedureLaunch::Update() {
    if (engine::Platform::GetSystemLanguage() == engine::SystemLanguage::ChineseSimplified) {
        // The game is not released for Simplified Chinese devices: start-up stops at launch on purpose.
        if (!bToldWhyWaiting)
            engine::Log::Info("ProcedureLaunch: the device language is Simplified Chinese; the game does not start "
                              "on such devices, so start-up stays at launch");
        bToldWhyWaiting = true;
        return;
    }
    if (Splash* s = Splash::Instance) s->RefreshProgress(Splash::ProgressState::Launch, 2);
    ProcedureMgr()->ChangeProcedure<ProcedureLoadDataTable>();
}
