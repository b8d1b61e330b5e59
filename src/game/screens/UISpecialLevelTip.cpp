// Special-level offer.
#include "game/screens/UISpecialLevelTip.h"

#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "game/framework/GpEvtSystem.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/screens/UIMain.h"
#include "game/ui/UIMgr.h"

// Offers a choice between the special level and the next normal one. Load resolves the two buttons
// that OnInit binds, so it has to run first. Both click handlers keep one order: close this
// screen, let LevelPlayMgr load the chosen level, then open UIMain.
void UISpecialLevelTip::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnPlay", btnPlay);
    p.ComponentRef("btnSkip", btnSkip);
}

void UISpecialLevelTip::OnInit() {
    UIBase::OnInit();
    BindClick(btnSkip, "btnSkip", &UISpecialLevelTip::OnClickSkip);
    BindClick(btnPlay, "btnPlay", &UISpecialLevelTip::OnClickPlay);
}

void UISpecialLevelTip::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    // Index 0 is the starting value, so a screen that was never given one skips the clean-up.
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

void UISpecialLevelTip::OnClickPlay() {
    UIMgr::Instance()->CloseUI<UISpecialLevelTip>(true);
    LevelPlayMgr::Instance()->LoadNextSpecialLevel();
    UIMgr::Instance()->OpenUI<UIMain>(nullptr);
}

void UISpecialLevelTip::OnClickSkip() {
    UIMgr::Instance()->CloseUI<UISpecialLevelTip>(true);
    LevelPlayMgr::Instance()->LoadNextNormalLevel();
    UIMgr::Instance()->OpenUI<UIMain>(nullptr);
}
