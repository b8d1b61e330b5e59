// Procedure changes, synchronous and re-entrant so that one tick can pass through several phases.
#include "game/framework/ProcedureMgr.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Log.h"

void ProcedureMgr::Load(engine::PropReader& props) { props.String("startProcedure", startProcedureName); }

void ProcedureMgr::Start() {
    dicType2Procedures.clear();
    for (ProcedureBase* procedure : gameObject()->GetComponents<ProcedureBase>()) {
        procedure->OnInit();
        dicType2Procedures[std::type_index(typeid(*procedure))] = engine::Ref<ProcedureBase>(procedure);
        // A later procedure of the same class replaces an earlier one, here as in the map.
        if (engine::TypeName(typeid(*procedure)) == startProcedureName) startProcedure = procedure;
    }
    if (!startProcedure) {
        engine::Log::Error("加载流程失败:" + startProcedureName);
        return;
    }
    currProcedure = startProcedure;
    OnEnterProcedure();
}

ProcedureBase* ProcedureMgr::ChangeProcedure(std::type_index type, const std::string& fullName) {
    if (ProcedureBase* current = currProcedure.Get()) current->OnExit();
    auto it = dicType2Procedures.find(type);
    if (it == dicType2Procedures.end() || !it->second) {
        engine::Log::Error("加载流程失败:" + fullName);
        return nullptr;
    }
    currProcedure = it->second;
    ProcedureBase* entered = currProcedure.Get();
    OnEnterProcedure();
    return entered;
}

void ProcedureMgr::OnEnterProcedure() {
    ProcedureBase* current = currProcedure.Get();
    if (!current) return;
    current->SetProcedureMgr(this);
    current->OnEnter();
}
