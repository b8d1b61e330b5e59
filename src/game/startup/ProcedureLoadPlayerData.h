// Reads the player's record and creates its handlers, then starts the game scene's load.
#pragma once

#include "game/framework/ProcedureBase.h"

class ProcedureLoadPlayerData : public ProcedureBase {
public:
    void OnEnter() override;
};
