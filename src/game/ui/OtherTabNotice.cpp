// Shows the cover while the save is held elsewhere and asks for the save when the player taps.
#include "game/ui/OtherTabNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"

void OtherTabNotice::Load(engine::PropReader& p) {
    p.ObjectRef("panel", panel);
    p.ComponentRef("btnPlayHere", btnPlayHere);
}

void OtherTabNotice::Awake() {
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    // Shown by the first Update that finds the save elsewhere, which also logs it.
    if (auto* go = panel.Get()) go->SetActive(false);
}

void OtherTabNotice::Start() {
    if (auto* b = btnPlayHere.Get())
        b->AddListener([this] {
            if (bAsked) return;
            bAsked = true;
            engine::Log::Info("the save is asked for from the other tab");
            engine::Platform::TakeOverSave();
        });
}

void OtherTabNotice::Update() {
    auto* go = panel.Get();
    if (!go) return;
    const bool held = engine::Platform::SaveHeldElsewhere();
    if (go->ActiveSelf() == held) return;
    go->SetActive(held);
    bAsked = false;
    engine::Log::Info(held ? "another tab has the save: this one shows its notice" : "this tab has the save");
}
