// Play procedure.
#include "game/startup/ProcedureGamePlay.h"

#include "game/puzzle/BoardAnnouncer.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/screens/UIMain.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/UIMgr.h"

// Enters play by starting the board announcer, opening UIMain and only then initialising the level
// manager; music is refreshed where a sound manager exists.
void ProcedureGamePlay::OnEnter() {
    ProcedureBase::OnEnter();
    BoardAnnouncer::Watch();
    UIMgr::Instance()->OpenUI<UIMain>(nullptr);
    LevelPlayMgr::Instance()->Init();
    if (SoundMgr* s = SoundMgr::Instance()) s->RefreshMusic();
}
