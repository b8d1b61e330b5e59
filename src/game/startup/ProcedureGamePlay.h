// The last procedure: opens the main screen and builds the player's current level.
#pragma once

#include "game/framework/ProcedureBase.h"

class ProcedureGamePlay : public ProcedureBase {
public:
    void OnEnter() override;
};
