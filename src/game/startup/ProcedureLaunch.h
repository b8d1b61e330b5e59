// First procedure: shows progress 1, then (unless the device speaks Simplified Chinese) moves on.
#pragma once

#include <string>

#include "game/framework/ProcedureBase.h"

class ProcedureLaunch : public ProcedureBase {
public:
    void OnEnter() override;
    void Update() override;

private:
    static std::string WhyNotStarting();
    bool bToldWhyWaiting = false;
};
