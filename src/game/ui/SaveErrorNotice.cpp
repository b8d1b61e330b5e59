// Watches the store's commits and shows why saving fails.
#include "game/ui/SaveErrorNotice.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/PersistingStore.h"
#include "game/config/DTLocalization.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalDataMgr.h"

std::string SaveErrorNotice::MessageFor(const std::string& cause) {
    // Before the tables are read (or when they failed) there is no localisation to ask.
    const bool notKept = cause == engine::PersistingStore::kNotKept;
    if (!DTLocalization::Instance())
        return notKept ? "This browser does not let Spindle save. Play goes on: your progress lasts until the page is closed."
                       : "Your progress cannot be saved: " + cause;
    if (notKept) return DTLocalization::Instance()->GetString(DTLocalization::LocalizationModuleType::Global, "SaveNotKept");
    return DTLocalization::Instance()->GetStringFormat(DTLocalization::LocalizationModuleType::Global, "SaveFailed",
                                                     cause);
}

void SaveErrorNotice::Update() {
    using Lost = SavedProgress::Loaded::Lost;
    if (const PlayerLocalDataMgr* data = PlayerLocalDataMgr::Instance(); !lostTold && data &&
        data->LostProgress() != Lost::Nothing && DTLocalization::Instance() && NormalDataHandler::Instance()) {
        lostTold = true;
        const auto global = DTLocalization::LocalizationModuleType::Global;
        const std::string text =
            data->LostProgress() == Lost::All
                ? DTLocalization::Instance()->GetString(global, "ProgressNotFound")
                : DTLocalization::Instance()->GetStringFormat(global, "ProgressOlder",
                                                            std::to_string(NormalDataHandler::Instance()->CurrNormalLevelId()));
        engine::Log::Info("save notice shown: " + text);
        ShowFor(text, kLostShowSeconds);
        return;
    }
    engine::Runtime& rt = engine::Runtime::Current();
    std::string cause = rt.Store().CommitError();
    if (cause.empty()) cause = rt.Store().ReadError();
    // Saving works again: the next failure, whatever its cause, is a new episode to tell.
    if (cause.empty()) told.clear();
    if (!cause.empty() && told.insert(cause).second) {
        const std::string text = MessageFor(cause);
        // The log says what the player was told, beside the technical cause logged where it arose.
        engine::Log::Info("save notice shown: " + text);
        ShowFor(text, kShowSeconds);
    } else
        NoticeStrip::Update();
}
