// Base of the application's procedures: one phase of the program's life, ticking only while current.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ProcedureMgr;

class ProcedureBase : public engine::Component {
public:
    // Procedures stay switched off until the manager first enters them.
    ProcedureBase();

    // The manager that last entered this procedure.
    ::ProcedureMgr* ProcedureMgr() const;
    void SetProcedureMgr(::ProcedureMgr* mgr);

    // Overrides call the base version: it logs and switches the per-frame tick on or off.
    virtual void OnInit();
    virtual void OnEnter();
    virtual void OnExit();

private:
    engine::Ref<::ProcedureMgr> procedureMgr;
};
