// Procedure machine: start, chained changes inside OnEnter, the log order, unknown classes, ticking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "game/framework/ProcedureBase.h"
#include "game/framework/ProcedureMgr.h"
#include "support/LogCapture.h"

// Global namespace on purpose: the log lines carry the bare class name.
class TestProcA : public ProcedureBase {
public:
    // Counts Update calls. A disabled procedure is not ticked, so the counters show which one is
    // active.
    int ticks = 0;
    void Update() override { ++ticks; }
};

class TestProcC : public ProcedureBase {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Passes straight on to C when entered, the way the loading phases chain within one tick.
class TestProcB : public ProcedureBase {
public:
    int ticks = 0;
    // Cleared by a test that wants B to stay put when entered.
    bool chain = true;
    TestProcC* chained = nullptr;
    // The base call comes first because it writes the Enter line; chaining before it would log B's
    // exit ahead of its entry. When this returns, C is already the current procedure.
    void OnEnter() override {
        ProcedureBase::OnEnter();
        // Inside a procedure this name is the inherited accessor for the owning manager, not the
        // class of the same name.
        if (chain) chained = ProcedureMgr()->ChangeProcedure<TestProcC>();
    }
    void Update() override { ++ticks; }
};

// Never added to the test object, so asking for it is how the tests reach the failure path.
class TestProcUnused : public ProcedureBase {};

namespace {

using engine::LogLevel;

// A manager and three procedures sit on one object, with A chosen as the start. Nothing is entered
// in SetUp: the first StepFrames does that. The capture is declared before the runtime, so it is
// built first and destroyed last and covers the runtime's whole life.
class Procedures : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        go = engine::GameObject::Create("Launch");
        mgr = go->AddComponent<ProcedureMgr>();
        a = go->AddComponent<TestProcA>();
        b = go->AddComponent<TestProcB>();
        c = go->AddComponent<TestProcC>();
        mgr->SetStartProcedure<TestProcA>();
    }
    std::vector<std::string> Infos() const { return log.Texts(LogLevel::Info); }

    engine::LogCapture log;
    engine::Runtime rt;
    engine::GameObject* go = nullptr;
    ProcedureMgr* mgr = nullptr;
    TestProcA* a = nullptr;
    TestProcB* b = nullptr;
    TestProcC* c = nullptr;
};

TEST_F(Procedures, StartInitsEveryProcedureAndEntersOnlyTheStartOne) {
    // Procedures are switched off from the moment they are added, before any frame has run.
    EXPECT_FALSE(a->enabled());
    rt.StepFrames(1);
    // All the Init lines come before the first Enter, in the order the components were added, so
    // OnEnter can count on every procedure being set up.
    EXPECT_EQ(Infos(), (std::vector<std::string>{"TestProcA:Init", "TestProcB:Init", "TestProcC:Init",
                                                 "TestProcA:Enter"}));
    EXPECT_EQ(mgr->CurrProcedure(), a);
    EXPECT_EQ(a->ProcedureMgr(), mgr);
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(c->enabled());
    rt.StepFrames(3);
    EXPECT_GE(a->ticks, 3);
    // Counters only go up, so a sum of 0 means that neither procedure ticked.
    EXPECT_EQ(b->ticks + c->ticks, 0);
}

TEST_F(Procedures, ChangeInsideOnEnterChainsWithinOneCall) {
    rt.StepFrames(1);
    log.Clear();
    TestProcB* entered = mgr->ChangeProcedure<TestProcB>();
    // The outer call returns B, the class it was asked for, although C is current by then. Callers
    // that need the active procedure have to read CurrProcedure.
    EXPECT_EQ(entered, b);
    EXPECT_EQ(b->chained, c);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"TestProcA:Exit", "TestProcB:Enter", "TestProcB:Exit",
                                                 "TestProcC:Enter"}));
    EXPECT_EQ(mgr->CurrProcedure(), c);
    EXPECT_EQ(c->ProcedureMgr(), mgr);

    int aTicks = a->ticks;
    rt.StepFrames(2);
    EXPECT_EQ(a->ticks, aTicks);
    EXPECT_EQ(b->ticks, 0);
    // The change is made between frames, so C ticks in both of the steps that follow and the count
    // is exact.
    EXPECT_EQ(c->ticks, 2);
}

// There is no shortcut for the class that is already current: it goes through exit and entry like
// any other change.
TEST_F(Procedures, EnteringTheCurrentClassAgainExitsAndReentersWithoutInit) {
    b->chain = false;
    rt.StepFrames(1);
    log.Clear();
    EXPECT_EQ(mgr->ChangeProcedure<TestProcA>(), a);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"TestProcA:Exit", "TestProcA:Enter"}));
    EXPECT_TRUE(a->enabled());
}

// The current procedure exits before the failure is reported, so A is switched off. CurrProcedure
// still names A afterwards, so it does not show by itself that something is running.
TEST_F(Procedures, UnknownClassLogsTheErrorAndLeavesNothingActive) {
    rt.StepFrames(1);
    log.Clear();
    EXPECT_EQ(mgr->ChangeProcedure<TestProcUnused>(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"加载流程失败:TestProcUnused"}));
    EXPECT_EQ(Infos(), (std::vector<std::string>{"TestProcA:Exit"}));
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(mgr->CurrProcedure(), a);
}

TEST_F(Procedures, StartProcedureComesFromTheTemplateSetting) {
    // The registered names must match the type strings in the template below, which is how its
    // components are found.
    engine::ComponentRegistry::Register<ProcedureMgr>("ProcedureMgr");
    engine::ComponentRegistry::Register<TestProcA>("TestProcA");
    engine::ComponentRegistry::Register<TestProcC>("TestProcC");
    std::string error;
    auto tpl = engine::TemplateAsset::Parse(
        R"({"root":{"name":"Boot","components":[{"type":"ProcedureMgr","props":{"startProcedure":"TestProcC"}},
           {"type":"TestProcA"},{"type":"TestProcC"}]}})",
        "boot.json", error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* boot = rt.Instantiate(*tpl);
    rt.StepFrames(1);
    // The object from SetUp starts its own manager in the same frame, so the checks go through the
    // components of this one.
    auto* bootC = boot->GetComponent<TestProcC>();
    EXPECT_EQ(boot->GetComponent<ProcedureMgr>()->CurrProcedure(), bootC);
    EXPECT_TRUE(bootC->enabled());
    EXPECT_FALSE(boot->GetComponent<TestProcA>()->enabled());
}

TEST_F(Procedures, MissingStartProcedureIsReportedByName) {
    // Replaces the choice made in SetUp, which works because the first frame has not run.
    mgr->SetStartProcedure<TestProcUnused>();
    rt.StepFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "加载流程失败:TestProcUnused"));
    // Null here, since nothing was ever entered; a failed change later on keeps the previous
    // procedure instead.
    EXPECT_EQ(mgr->CurrProcedure(), nullptr);
}

}  // namespace
