// Table loading procedure.
#include "game/startup/ProcedureLoadDataTable.h"

#include "engine/services/AdService.h"
#include "game/config/DTLocalization.h"
#include "game/config/DataTableMgr.h"
#include "game/framework/ProcedureMgr.h"
#include "game/startup/ProcedureLoadPlayerData.h"
#include "game/startup/Splash.h"
#include "game/ui/LocalizedText.h"

// Loads the configuration tables in one blocking step, with the splash count going from 10 to 12
// around it, and then changes to the player data procedure. Whatever needs table texts, the fonts
// and the ad overlay's labels, is set up between the load and that change. A failed load returns
// early, so no later procedure runs without tables.
void ProcedureLoadDataTable::OnEnter() {
    Splash* s = Splash::Instance();
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 0);
    ProcedureBase::OnEnter();
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 1);
    // Without its tables the game cannot go on: start-up stops here, and the player sees why
    // rather than a splash that never ends.
    std::string why;
    if (!DataTableMgr::Instance()->InitDataTable(&why)) {
        Splash::StopStartup("The game's data cannot be read.", why);
        return;
    }
    // Comes after the load, because the language is asked of the localization table.
    LocalizedText::UseFontsFor(DTLocalization::Instance()->Language());
    if (engine::AdService* ads = engine::AdService::Current()) {
        using M = DTLocalization::LocalizationModuleType;
        const DTLocalization& loc = *DTLocalization::Instance();
        // The texts are matched by position, so their order here matters.
        ads->SetOverlayTexts({loc.GetText(M::Global, "AdYourAdHere"), loc.GetText(M::Global, "AdSkip"),
                              loc.GetText(M::Global, "AdClose"), loc.GetText(M::Global, "AdRewardEarned"),
                              loc.GetText(M::Global, "AdRewardIn"), loc.GetText(M::Global, "AdBanner")});
    }
    if (s) s->RefreshProgress(Splash::ProgressState::LoadTable, 2);
    ProcedureMgr()->ChangeProcedure<ProcedureLoadPlayerData>();
}
