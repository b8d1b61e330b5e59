// Play procedure.
#include "startup/ProcedureGamePlay.h"

#include "puzzle/LevelPlayMgr.h"
#include "screens/UIMain.h"
#include "ui/SoundMgr.h"
#include "ui/UIMgr.h"

void ProcedureGamePlay::OnEnter() {
    ProcedureBase::OnEnter();
    UIMgr::Instance->OpenUI<UIMain>(nullptr);
    LevelPlayMgr::Instance->Init();
    if (SoundMgr* s = SoundMgr::Instance) s->RefreshMusic();
}
