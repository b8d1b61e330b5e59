// Game scene procedure.
#include "game/startup/ProcedureLoadScene.h"

#include "game/framework/ProcedureMgr.h"
#include "game/startup/ProcedureGamePlay.h"
#include "game/startup/Splash.h"

void ProcedureLoadScene::OnInit() { ProcedureBase::OnInit(); }

void ProcedureLoadScene::OnEnter() {
    ProcedureBase::OnEnter();
    bActive = false;
    if (sceneLoader) {
        sceneLoader->Dispose();
        sceneLoader.reset();
    }
    sceneLoader = std::make_unique<SceneLoader>();
    if (Splash* s = Splash::Instance()) s->RefreshProgress(Splash::ProgressState::LoadGameScene, 0);
    asyncOperationHandle = sceneLoader->LoadScene(kGameScene, engine::LoadSceneMode::Additive);
}

void ProcedureLoadScene::Update() {
    if (!asyncOperationHandle) return;
    // Playing on without the game scene would reach for screens and a board that do not exist.
    if (asyncOperationHandle->isDone && asyncOperationHandle->failed) {
        Splash::StopStartup("The game cannot start.", asyncOperationHandle->error);
        asyncOperationHandle.reset();
        return;
    }
    // Loaded and waiting for activation counts as done for this handle.
    const bool ready = asyncOperationHandle->isDone || asyncOperationHandle->progress >= 0.9f;
    if (!ready) return;
    if (!bActive) {
        asyncOperationHandle->allowSceneActivation = true;
        bActive = true;
    }
    if (!asyncOperationHandle->isDone || !asyncOperationHandle->scene) return;
    if (Splash* s = Splash::Instance()) {
        s->RefreshProgress(Splash::ProgressState::LoadGameScene, 9);
        s->Finish();
    }
    ProcedureMgr()->ChangeProcedure<ProcedureGamePlay>();
}
