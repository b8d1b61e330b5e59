// Watches the store's commits and shows why saving fails.
#include "game/ui/SaveErrorNotice.h"

#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/DTLocalization.h"

std::string SaveErrorNotice::MessageFor(const std::string& cause) {
    // Before the tables are read (or when they failed) there is no localisation to ask.
    if (!DTLocalization::Instance) return "Your progress cannot be saved: " + cause;
    return DTLocalization::Instance->GetStringFormat(DTLocalization::LocalizationModuleType::Global, "SaveFailed",
                                                     cause);
}

void SaveErrorNotice::Update() {
    engine::Runtime& rt = engine::Runtime::Current();
    std::string cause = rt.Store().CommitError();
    if (cause.empty()) cause = rt.Store().ReadError();
    // Saving works again: the next failure, whatever its cause, is a new episode to tell.
    if (cause.empty()) told.clear();
    if (!cause.empty() && told.insert(cause).second)
        ShowFor(MessageFor(cause), kShowSeconds);
    else
        NoticeStrip::Update();
}
