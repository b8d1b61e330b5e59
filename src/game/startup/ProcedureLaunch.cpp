// Launch procedure.
#include "game/startup/ProcedureLaunch.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/config/DTLocalization.h"
#include "game/config/DataTableMgr.h"
#include "game/framework/ProcedureMgr.h"
#include "game/startup/ProcedureLoadDataTable.h"
#include "game/startup/Splash.h"
#include "game/ui/LocalizedText.h"

// The player's line, in Simplified Chinese and in English. Start-up has not read the tables yet and
// never will on this device: they are read here for this line alone.
std::string ProcedureLaunch::WhyNotStarting() {
    const std::string english = "This version does not start on a device set to Simplified Chinese";
    if (!DataTableMgr::Instance() || !DataTableMgr::Instance()->InitDataTable()) return english;
    using M = DTLocalization::LocalizationModuleType;
    const DTLocalization& loc = *DTLocalization::Instance();
    LocalizedText::UseFontsFor(loc.Language());
    return loc.GetText(M::Global, "NotForChineseDevice") + "\n" + loc.GetEnglishText(M::Global, "NotForChineseDevice");
}

void ProcedureLaunch::OnEnter() {
    ProcedureBase::OnEnter();
    if (Splash* s = Splash::Instance()) s->RefreshProgress(Splash::ProgressState::Launch, 1);
}

void ProcedureLaunch::Update() {
    if (engine::Platform::GetSystemLanguage() == engine::SystemLanguage::ChineseSimplified) {
        // The game is not released for Simplified Chinese devices: start-up stops at launch on purpose.
        if (!bToldWhyWaiting) {
            engine::Log::Info("ProcedureLaunch: the device language is Simplified Chinese; the game does not start "
                              "on such devices, so start-up stays at launch");
            if (Splash* s = Splash::Instance()) s->ShowError(WhyNotStarting());
        }
        bToldWhyWaiting = true;
        return;
    }
    if (Splash* s = Splash::Instance()) s->RefreshProgress(Splash::ProgressState::Launch, 2);
    ProcedureMgr()->ChangeProcedure<ProcedureLoadDataTable>();
}
