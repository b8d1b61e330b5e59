// Tells the player that a rewarded ad closed early paid nothing.
#include "game/screens/AdClosedNotice.h"

#include "game/config/DTLocalization.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/services/RewardAdMgr.h"

// Waits for the event of an ad closed early and then shows a localized line for 2.5 seconds. The
// handler holds a Ref and tests it, and does nothing while the text table is absent.
void AdClosedNotice::Awake() {
    NoticeStrip::Awake();
    engine::Ref<AdClosedNotice> self(this);
    GpEvtSystem::Register<RewardAdMgr::AdClosedEarlyEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        AdClosedNotice* me = self.Get();
        if (!me || !DTLocalization::Instance()) return;
        me->ShowFor(DTLocalization::Instance()->GetText(DTLocalization::LocalizationModuleType::Global, "AdClosedEarly"),
                    kShowSeconds);
    });
}

void AdClosedNotice::OnDestroy() {
    // An index of 0 means no handler is registered, so there is nothing to clear.
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}
