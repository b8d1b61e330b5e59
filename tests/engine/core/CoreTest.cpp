// Object model and frame loop: lifetimes, hook order, weak references, exceptions.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Steps a Runtime by hand and checks what components and transforms did against expected orders
// and positions. Tracer appends a line to the vector behind g_trace from its hooks, and the
// fixture points that at its own trace before the test body runs. Tests add tracers through
// AddTracer, step whole frames, then compare or count the entries. Thrower supplies the failing
// hook, and the transform tests leave the trace aside and read world values directly.
std::vector<std::string>* g_trace = nullptr;

// An entry is built from the tag as it stands when the hook runs, so an Awake that comes before
// the tag is set logs just ".Awake". Hooks write through g_trace unchecked, so it must be set
// before a Tracer is added.
struct Tracer : Component {
    std::string tag;
    void Awake() override { g_trace->push_back(tag + ".Awake"); }
    void Start() override { g_trace->push_back(tag + ".Start"); }
    void Update() override { g_trace->push_back(tag + ".Update"); }
    void OnDestroy() override { g_trace->push_back(tag + ".OnDestroy"); }
};

struct Thrower : Component {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so updates includes the calls that failed.
        ++updates;
        throw std::runtime_error("boom");
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        g_trace = &trace;
    }
    // The trace outlives the runtime, whose teardown still runs OnDestroy.
    std::vector<std::string> trace;
    // Members are destroyed in reverse order of declaration, so this must stay below trace.
    Runtime rt;
};

Tracer* AddTracer(GameObject* go, const std::string& tag) {
    auto* t = go->AddComponent<Tracer>();
    // Awake has already run by now for an active object; give the trace its tag afterwards.
    t->tag = tag;
    return t;
}

}  // namespace

TEST_F(CoreTest, HooksRunInFrameOrderAndCreationOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    AddTracer(a, "a");
    AddTracer(b, "b");
    // Drops the two untagged ".Awake" entries, so the comparison starts with the first frame.
    trace.clear();
    // Two frames give 2 Starts and 2 x 2 Updates: both Starts come before the first Update, and
    // the second frame has none.
    rt.StepFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"}));
}

TEST_F(CoreTest, InactiveObjectsAwakeAndStartOnlyOnceActivated) {
    GameObject* parent = GameObject::Create("P");
    // Hidden before the child exists: the child itself is never deactivated, so only its parent
    // holds back the hooks.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent);
    auto* t = child->AddComponent<Tracer>();
    t->tag = "c";
    rt.StepFrames(2);
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    rt.StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.Start", "c.Update"}));

    // Hidden components wait outside the start list; whatever makes one active again (showing it,
    // enabling it, moving it under a shown parent) starts it, once.
    trace.clear();
    GameObject* hidden = GameObject::Create("H");
    hidden->SetActive(false);
    AddTracer(hidden, "h");
    GameObject* off = GameObject::Create("E");
    Tracer* e = AddTracer(off, "e");
    // This object was active when its tracer was added, so Awake is already done and disabling
    // holds back only Start.
    e->SetEnabled(false);
    GameObject* moved = GameObject::Create("M", parent);
    parent->SetActive(false);
    AddTracer(moved, "m");
    rt.StepFrames(1);
    // Shown and hidden again between two frames, which must not use up the one Start. The trace is
    // cleared later, so a Start run too early would leave a count of 0.
    hidden->SetActive(true);
    hidden->SetActive(false);
    rt.StepFrames(1);
    hidden->SetActive(true);
    e->SetEnabled(true);
    moved->SetParent(nullptr);
    trace.clear();
    // The second frame would expose a repeated Start as a count of 2.
    rt.StepFrames(2);
    for (const char* tag : {"h", "e", "m"})
        EXPECT_EQ(std::count(trace.begin(), trace.end(), std::string(tag) + ".Start"), 1) << tag;
}

TEST_F(CoreTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    GameObject* go = GameObject::Create("Doomed");
    GameObject* child = GameObject::Create("Child", go);
    // The tracer sits on the child, so its OnDestroy shows that destroying the parent reaches down
    // the tree.
    Tracer* t = AddTracer(child, "t");
    Ref<GameObject> ref(go);
    Ref<Tracer> cref(t);
    rt.StepFrames(1);
    GameObject::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    rt.StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(cref.Get(), nullptr);
    EXPECT_EQ(trace.back(), "t.OnDestroy");
    EXPECT_EQ(rt.ActiveScene()->Find("Doomed"), nullptr);
    // A call through a null Ref is a logged no-op.
    LogCapture log;
    // FAIL() returns from the function it stands in, which must return void; here that is the
    // lambda, run only if With finds a live target.
    bool called = cref.With([](Tracer&) { FAIL(); }, "trace");
    EXPECT_FALSE(called);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(CoreTest, ExceptionInHookIsLoggedWithObjectAndHookAndLoopGoesOn) {
    LogCapture log;
    GameObject* go = GameObject::Create("Bad");
    auto* th = go->AddComponent<Thrower>();
    // Created after Bad, so its Update follows the throw in each frame and shows that the
    // exception ends only the hook that threw.
    AddTracer(GameObject::Create("Good"), "good");
    rt.StepFrames(3);
    EXPECT_EQ(th->updates, 3);
    ASSERT_EQ(log.Count(LogLevel::Error), 3);
    const std::string line = log.Texts(LogLevel::Error)[0];
    // rfind with position 0 matches only at the start of the line. Whatever stands between "Bad."
    // and "Thrower" is left open by the separate find below.
    EXPECT_EQ(line.rfind("exception in Bad.", 0), 0u) << line;
    EXPECT_NE(line.find("Thrower.Update: boom"), std::string::npos) << line;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "good.Update"), 3);
}

TEST_F(CoreTest, KeepAliveSurvivesSceneUnload) {
    Scene* level = rt.CreateScene("Level");
    // Both objects are created while Level is the active scene, so only DontDestroyOnLoad sets
    // them apart at the unload.
    rt.SetActiveScene(level);
    GameObject* kept = GameObject::Create("Managers");
    GameObject* lost = GameObject::Create("Board");
    rt.DontDestroyOnLoad(kept);
    Ref<GameObject> keptRef(kept), lostRef(lost);
    auto unload = rt.UnloadSceneAsync(level);
    rt.StepFrames(2);
    EXPECT_TRUE(unload->isDone);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(lostRef);
    EXPECT_EQ(rt.FindScene("Level"), nullptr);
}

TEST_F(CoreTest, TransformsComposeIntoWorldMatrices) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", p);
    p->transform().SetLocalPosition({1, 2, 3});
    p->transform().SetLocalEulerAngles({0, 90, 0});
    p->transform().SetLocalScale(glm::vec3(2.0f));
    // Scale applies first, then rotation, then position: (1,0,0) becomes (2,0,0), then (0,0,-2),
    // and adding (1,2,3) gives (1,2,1).
    c->transform().SetLocalPosition({1, 0, 0});
    glm::vec3 w = c->transform().Position();
    EXPECT_NEAR(w.x, 1.0f, 1e-5f);
    EXPECT_NEAR(w.y, 2.0f, 1e-5f);
    EXPECT_NEAR(w.z, 1.0f, 1e-5f);  // +x turned by 90° yaw points to -z, scaled by 2
    // With true the world position is kept, so the local one must take over what the parent used
    // to add.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(glm::length(c->transform().Position() - w), 0.0f, 1e-5f);
    glm::vec3 e = p->transform().LocalEulerAngles();
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);
}

// World values are kept between reads: every move of the object or of any parent above it, and a
// new parent, must show in the next read, however deep the child.
TEST_F(CoreTest, CachedWorldValuesFollowEveryMoveAboveThem) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", b);
    GameObject* other = GameObject::Create("Other");
    other->transform().SetLocalPosition({0, 0, 7});
    c->transform().SetLocalPosition({1, 0, 0});
    // Each call also reads c's world position, so the next move finds a kept value that it has to
    // replace. Dropping a call in between would weaken the test.
    auto expectAt = [&](glm::vec3 want, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_NEAR(glm::length(c->transform().Position() - want), 0.0f, 1e-5f);
    };
    expectAt({1, 0, 0}, "nothing moved");
    a->transform().SetLocalPosition({0, 5, 0});
    expectAt({1, 5, 0}, "the grandparent moved");
    b->transform().SetLocalScale(glm::vec3(3.0f));
    expectAt({3, 5, 0}, "the parent scaled");
    EXPECT_NEAR(c->transform().LossyScale().x, 3.0f, 1e-6f);
    // The child's offset (3,0,0) from the grandparent turns to (0,3,0), and a's own (0,5,0) brings
    // it to (0,8,0).
    a->transform().SetLocalEulerAngles({0, 0, 90});
    expectAt({0, 8, 0}, "the grandparent turned");  // +x turned 90° about z points to +y
    EXPECT_NEAR(c->transform().EulerAngles().z, 90.0f, 1e-3f);
    // With false the local values stay, so a's offset and turn are gone: 3 x (1,0,0) plus (0,0,7)
    // is (3,0,7).
    b->SetParent(other, false);
    expectAt({3, 0, 7}, "the parent moved under another object, keeping its local place");
    other->transform().SetPosition({0, 0, -1});
    expectAt({3, 0, -1}, "the new parent moved");
    c->transform().SetPosition({0, 0, 0});
    expectAt({0, 0, 0}, "placed in the world");
    // The world position is turned back into a local one: -1 + 3 x z = 0 gives z = 1/3.
    EXPECT_NEAR(c->transform().localPosition.z, 1.0f / 3.0f, 1e-5f);
}
