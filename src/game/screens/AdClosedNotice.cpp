// Tells the player that a rewarded ad closed early paid nothing.
#include "screens/AdClosedNotice.h"

#include "config/DTLocalization.h"
#include "framework/GpEventMgr.h"
#include "framework/GpEvtSystem.h"
#include "services/RewardAdMgr.h"

void AdClosedNotice::Awake() {
    NoticeStrip::Awake();
    engine::Ref<AdClosedNotice> self(this);
    GpEvtSystem::Register<RewardAdMgr::AdClosedEarlyEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        AdClosedNotice* me = self.Get();
        if (!me || !DTLocalization::Instance) return;
        me->ShowFor(DTLocalization::Instance->GetText(DTLocalization::LocalizationModuleType::Global, "AdClosedEarly"),
                    kShowSeconds);
    });
}

void AdClosedNotice::OnDestroy() {
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}
