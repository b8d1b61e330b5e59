// Tells the player that a rewarded ad closed early paid nothing.
#include "screens/AdClosedNotice.h"

#include "config/DTLocalization.h"
#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "framework/GpEventMgr.h"
#include "framework/GpEvtSystem.h"
#include "services/RewardAdMgr.h"

void AdClosedNotice::Load(engine::PropReader& p) {
    p.ObjectRef("panel", panel);
    p.ComponentRef("tMessage", tMessage);
}

void AdClosedNotice::Awake() {
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    if (auto* go = panel.Get()) go->SetActive(false);
    engine::Ref<AdClosedNotice> self(this);
    GpEvtSystem::Register<RewardAdMgr::AdClosedEarlyEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        if (AdClosedNotice* me = self.Get()) me->Show();
    });
}

void AdClosedNotice::OnDestroy() {
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

bool AdClosedNotice::IsShowing() const {
    const auto* go = panel.Get();
    return go && go->ActiveSelf();
}

void AdClosedNotice::Show() {
    if (!DTLocalization::Instance) return;
    if (auto* t = tMessage.Get())
        t->text = DTLocalization::Instance->GetText(DTLocalization::LocalizationModuleType::Global, "AdClosedEarly");
    if (auto* go = panel.Get()) go->SetActive(true);
    hideAt = engine::Runtime::Current().time().RealTime() + kShowSeconds;
}

void AdClosedNotice::Update() {
    if (hideAt < 0.0 || engine::Runtime::Current().time().RealTime() < hideAt) return;
    hideAt = -1.0;
    if (auto* go = panel.Get()) go->SetActive(false);
}
