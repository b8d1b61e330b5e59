// Pause screen.
#include "screens/UIPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "framework/GpEvtSystem.h"
#include "playerdata/NormalDataHandler.h"
#include "playerdata/PlayerLocalCacheMgr.h"
#include "puzzle/LevelPlayMgr.h"
#include "screens/UIGuide.h"
#include "screens/UILevelPlaying.h"
#include "screens/UIMain.h"
#include "ui/ScreenWidgets.h"
#include "ui/UIMgr.h"

void UIPause::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnHaptic", btnHaptic);
    p.ComponentRef("btnSound", btnSound);
    p.ComponentRef("btnHome", btnHome);
    p.ComponentRef("btnRetry", btnRetry);
    p.ComponentRef("btnBack", btnBack);
}

void UIPause::OnInit() {
    UIBase::OnInit();
    engine::Ref<UIPause> self(this);
    BindClick(btnBack, "btnBack", [] { UIMgr::Instance->CloseUI<UIPause>(false); });
    BindClick(btnHaptic, "btnHaptic", [self] {
        PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
        cache->SetIsEnableShake(!cache->IsEnableShake());
        if (UIPause* me = self.Get()) me->RefreshBtnHaptic();
    });
    BindClick(btnSound, "btnSound", [self] {
        PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
        cache->SetIsEnableSound(!cache->IsEnableSound());
        if (UIPause* me = self.Get()) me->RefreshBtnSound();
    });
    BindClick(btnHome, "btnHome", [] { UIMgr::Instance->CloseUI<UIPause>(false); });
    BindClick(btnRetry, "btnRetry", &UIPause::OnClickRetry);
    RefreshBtnSound();
    RefreshBtnHaptic();
}

void UIPause::OnOpen(const void* userData) {
    UIBase::OnOpen(userData);
    LevelPlayMgr::Instance->bPause = true;
}

void UIPause::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
    LevelPlayMgr::Instance->bPause = false;
}

void UIPause::RefreshBtnSound() { ScreenWidgets::ShowOnOff(btnSound, PlayerLocalCacheMgr::instance->IsEnableSound()); }

void UIPause::RefreshBtnHaptic() { ScreenWidgets::ShowOnOff(btnHaptic, PlayerLocalCacheMgr::instance->IsEnableShake()); }

void UIPause::OnClickRetry() {
    UIMgr* ui = UIMgr::Instance;
    if (ui->FindUI<UIGuide>()) ui->CloseUI<UIGuide>(false);
    NormalDataHandler::Instance->CurrNormalLevelIsHard = false;
    ui->CloseUI<UIPause>(false);
    ui->CloseUI<UILevelPlaying>(false);
    ui->OpenUI<UIMain>(nullptr);
    LevelPlayMgr::Instance->LoadLevel(NormalDataHandler::Instance->CurrNormalLevelId(), false);
}
