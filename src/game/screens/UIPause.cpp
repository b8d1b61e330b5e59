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
#include "ui/UIMgr.h"

namespace {

// Child 0 is the switch's "on" look, child 1 its "off" look.
void ShowSwitch(const engine::Ref<engine::Button>& ref, bool on) {
    engine::Button* b = ref.Get();
    if (!b) return;
    engine::GameObject* go = b->gameObject();
    if (go->ChildCount() > 0) go->Child(0)->SetActive(on);
    if (go->ChildCount() > 1) go->Child(1)->SetActive(!on);
}

}  // namespace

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
    if (auto* b = Btn(btnBack, "btnBack")) b->AddListener([] { UIMgr::Instance->CloseUI<UIPause>(false); });
    if (auto* b = Btn(btnHaptic, "btnHaptic"))
        b->AddListener([self] {
            PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
            cache->SetIsEnableShake(!cache->IsEnableShake());
            if (UIPause* me = self.Get()) me->RefreshBtnHaptic();
        });
    if (auto* b = Btn(btnSound, "btnSound"))
        b->AddListener([self] {
            PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
            cache->SetIsEnableSound(!cache->IsEnableSound());
            if (UIPause* me = self.Get()) me->RefreshBtnSound();
        });
    if (auto* b = Btn(btnHome, "btnHome")) b->AddListener([] { UIMgr::Instance->CloseUI<UIPause>(false); });
    if (auto* b = Btn(btnRetry, "btnRetry"))
        b->AddListener([self] {
            if (UIPause* me = self.Get()) me->OnClickRetry();
        });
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

void UIPause::RefreshBtnSound() { ShowSwitch(btnSound, PlayerLocalCacheMgr::instance->IsEnableSound()); }

void UIPause::RefreshBtnHaptic() { ShowSwitch(btnHaptic, PlayerLocalCacheMgr::instance->IsEnableShake()); }

void UIPause::OnClickRetry() {
    UIMgr* ui = UIMgr::Instance;
    if (ui->FindUI<UIGuide>()) ui->CloseUI<UIGuide>(false);
    NormalDataHandler::Instance->CurrNormalLevelIsHard = false;
    ui->CloseUI<UIPause>(false);
    ui->CloseUI<UILevelPlaying>(false);
    ui->OpenUI<UIMain>(nullptr);
    LevelPlayMgr::Instance->LoadLevel(NormalDataHandler::Instance->CurrNormalLevelId(), false);
}
