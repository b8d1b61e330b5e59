// Loads the game scene additively and waits until it is active.
#pragma once

#include <memory>

#include "game/framework/ProcedureBase.h"
#include "game/framework/SceneLoader.h"

class ProcedureLoadScene : public ProcedureBase {
public:
    static constexpr const char* kGameScene = "Assets/GamePlay/Scenes/Game.json";

    std::unique_ptr<SceneLoader> sceneLoader;
    std::shared_ptr<engine::SceneLoad> asyncOperationHandle;
    bool bActive = false;

    void OnInit() override;
    void OnEnter() override;
    void Update() override;
};
