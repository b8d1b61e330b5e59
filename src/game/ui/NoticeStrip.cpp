// Shows a notice's line and takes it away when its time is up.
#include "game/ui/NoticeStrip.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

// Shows a message panel until a real-time deadline. ShowFor sets the text and hideAt, and Update
// hides the panel once that time has come. A subclass that overrides Update has to call this one,
// or its notice stays up.
void NoticeStrip::Load(engine::PropReader& p) {
    p.ObjectRef("panel", panel);
    p.ComponentRef("tMessage", tMessage);
}

void NoticeStrip::Awake() {
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    if (auto* go = panel.Get()) go->SetActive(false);
}

bool NoticeStrip::IsShowing() const {
    const auto* go = panel.Get();
    return go && go->ActiveSelf();
}

void NoticeStrip::ShowFor(const std::string& text, double seconds) {
    if (auto* t = tMessage.Get()) t->SetText(text);
    if (auto* go = panel.Get()) go->SetActive(true);
    // A second call while a notice shows replaces both its text and its deadline.
    hideAt = engine::Runtime::Current().time().RealTime() + seconds;
}

void NoticeStrip::Update() {
    if (hideAt < 0.0) return;
    if (engine::Runtime::Current().time().RealTime() < hideAt) {
        engine::Runtime::Current().WakeAt(hideAt);
        return;
    }
    hideAt = -1.0;
    if (auto* go = panel.Get()) go->SetActive(false);
}
