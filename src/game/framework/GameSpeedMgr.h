// The global game speed: the factor between real time and game time.
#pragma once

#include "engine/core/Component.h"

class GameSpeedMgr : public engine::Component {
public:
    // Setting "gameSpeed" (default 1).
    void Load(engine::PropReader& props) override;
    void Awake() override;

    float GameSpeed() const { return gameSpeed; }
    void SetGameSpeed(float value);
    // Applies the stored speed again, e.g. after something else touched the time scale.
    void RefreshGameSpeed();

private:
    float gameSpeed = 1.0f;
};
