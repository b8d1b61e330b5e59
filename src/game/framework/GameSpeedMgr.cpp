// Game speed applied as the runtime's time scale.
#include "game/framework/GameSpeedMgr.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"

// Holds one speed value and pushes it to the runtime's time scale; Load only stores the setting,
// which takes effect when Awake runs.
void GameSpeedMgr::Load(engine::PropReader& props) { props.Float("gameSpeed", gameSpeed); }

void GameSpeedMgr::Awake() { RefreshGameSpeed(); }

void GameSpeedMgr::SetGameSpeed(float value) {
    gameSpeed = value;
    RefreshGameSpeed();
}

void GameSpeedMgr::RefreshGameSpeed() { engine::Runtime::Current().time().SetTimeScale(gameSpeed); }
