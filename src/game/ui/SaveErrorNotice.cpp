// Watches the store's commits and shows why saving fails.
#include "ui/SaveErrorNotice.h"

#include "config/DTLocalization.h"
#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"

void SaveErrorNotice::Load(engine::PropReader& p) {
    p.ObjectRef("panel", panel);
    p.ComponentRef("tMessage", tMessage);
}

void SaveErrorNotice::Awake() {
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    if (auto* go = panel.Get()) go->SetActive(false);
}

bool SaveErrorNotice::IsShowing() const {
    const auto* go = panel.Get();
    return go && go->ActiveSelf();
}

std::string SaveErrorNotice::MessageFor(const std::string& cause) {
    // Before the tables are read (or when they failed) there is no localisation to ask.
    if (!DTLocalization::Instance) return "Your progress cannot be saved: " + cause;
    return DTLocalization::Instance->GetStringFormat(DTLocalization::LocalizationModuleType::Global, "SaveFailed",
                                                     cause);
}

void SaveErrorNotice::Update() {
    engine::Runtime& rt = engine::Runtime::Current();
    const double now = rt.time().RealTime();
    std::string cause = rt.Store().CommitError();
    if (cause.empty()) cause = rt.Store().ReadError();
    // Saving works again: the next failure, whatever its cause, is a new episode to tell.
    if (cause.empty()) told.clear();
    if (!cause.empty() && told.insert(cause).second) {
        if (auto* t = tMessage.Get()) t->text = MessageFor(cause);
        if (auto* go = panel.Get()) go->SetActive(true);
        hideAt = now + kShowSeconds;
    } else if (hideAt >= 0 && now >= hideAt) {
        if (auto* go = panel.Get()) go->SetActive(false);
        hideAt = -1.0;
    }
}
