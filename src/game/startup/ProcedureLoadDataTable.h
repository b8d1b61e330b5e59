// Reads the configuration tables, then hands over to the player data.
#pragma once

#include "game/framework/ProcedureBase.h"

class ProcedureLoadDataTable : public ProcedureBase {
public:
    void OnEnter() override;
};
