// The state machine of procedures on one object: enters the start procedure, then changes by class.
#pragma once

#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "game/framework/ProcedureBase.h"

class ProcedureMgr : public engine::Component {
public:
    // Setting "startProcedure": the class name of the procedure entered at start (e.g. "ProcedureLaunch").
    void Load(engine::PropReader& props) override;
    void Start() override;

    // For set-ups built in code rather than from a template.
    template <class T>
    void SetStartProcedure() {
        startProcedureName = engine::TypeNameOf<T>();
    }
    const std::string& StartProcedureName() const { return startProcedureName; }

    // Exits the current procedure and enters the one of exactly class T; null (and an error) if there is none.
    template <class T>
    T* ChangeProcedure() {
        return static_cast<T*>(ChangeProcedure(typeid(T), engine::TypeNameOf<T>()));
    }
    ProcedureBase* ChangeProcedure(std::type_index type, const std::string& fullName);

    void OnEnterProcedure();
    ProcedureBase* CurrProcedure() const { return currProcedure.Get(); }

private:
    std::string startProcedureName;
    engine::Ref<ProcedureBase> startProcedure;
    engine::Ref<ProcedureBase> currProcedure;
    std::unordered_map<std::type_index, engine::Ref<ProcedureBase>> dicType2Procedures;
};
