// Special-level offer.
#include "screens/UISpecialLevelTip.h"

#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "framework/GpEvtSystem.h"
#include "puzzle/LevelPlayMgr.h"
#include "screens/UIMain.h"
#include "ui/UIMgr.h"

void UISpecialLevelTip::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnPlay", btnPlay);
    p.ComponentRef("btnSkip", btnSkip);
}

void UISpecialLevelTip::OnInit() {
    UIBase::OnInit();
    engine::Ref<UISpecialLevelTip> self(this);
    if (auto* b = Btn(btnSkip, "btnSkip"))
        b->AddListener([self] {
            if (auto* me = self.Get()) me->OnClickSkip();
        });
    if (auto* b = Btn(btnPlay, "btnPlay"))
        b->AddListener([self] {
            if (auto* me = self.Get()) me->OnClickPlay();
        });
}

void UISpecialLevelTip::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

void UISpecialLevelTip::OnClickPlay() {
    UIMgr::Instance->CloseUI<UISpecialLevelTip>(true);
    LevelPlayMgr::Instance->LoadNextSpecialLevel();
    UIMgr::Instance->OpenUI<UIMain>(nullptr);
}

void UISpecialLevelTip::OnClickSkip() {
    UIMgr::Instance->CloseUI<UISpecialLevelTip>(true);
    LevelPlayMgr::Instance->LoadNextNormalLevel();
    UIMgr::Instance->OpenUI<UIMain>(nullptr);
}
