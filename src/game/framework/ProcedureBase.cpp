// Procedure lifecycle: the log lines and the tick switch every procedure shares.
#include "game/framework/ProcedureBase.h"

#include <typeinfo>

#include "engine/core/TypeName.h"
#include "engine/platform/Log.h"
#include "game/framework/ProcedureMgr.h"

// Enabling follows the lifecycle: construction switches the component off, entering switches it on
// and exiting switches it off again.
ProcedureBase::ProcedureBase() { SetEnabled(false); }

ProcedureMgr* ProcedureBase::ProcedureMgr() const { return procedureMgr.Get(); }

void ProcedureBase::SetProcedureMgr(::ProcedureMgr* mgr) { procedureMgr = engine::Ref<::ProcedureMgr>(mgr); }

// typeid of the dereferenced pointer gives the derived class, so the log names the actual
// procedure.
void ProcedureBase::OnInit() { engine::Log::Info(engine::TypeName(typeid(*this)) + ":Init"); }

void ProcedureBase::OnEnter() {
    SetEnabled(true);
    engine::Log::Info(engine::TypeName(typeid(*this)) + ":Enter");
}

void ProcedureBase::OnExit() {
    SetEnabled(false);
    engine::Log::Info(engine::TypeName(typeid(*this)) + ":Exit");
}
