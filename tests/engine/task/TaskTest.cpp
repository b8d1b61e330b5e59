// Tasks and tweens on the game clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Runs as a coroutine that sleeps for `ms` of game time, then writes the clock's reading and the
// frame number at which it woke. Both results go through bare pointers, so the variables behind
// them must outlive the task.
Task WaitThenMark(double ms, double* endedAtMs, int64_t* endedFrame) {
    co_await Wait(ms);
    *endedAtMs = Runtime::Current().time().GameTimeMs();
    *endedFrame = Runtime::Current().time().FrameCount();
}

// Suspends twice, so the counter shows how far it got: 1 after 100 ms, 2 one frame later. The
// counter is a bare pointer and must outlive the task.
Task Inner(int* steps) {
    co_await Wait(100);
    ++*steps;
    co_await NextFrame();
    ++*steps;
}

Task Outer(int* steps, GameObject* victim) {
    // Outer stays suspended here until Inner has run to its end, so its own first increment takes
    // the counter from 2 to 3.
    co_await Inner(steps);
    ++*steps;
    co_await Wait(100);
    victim->SetName("touched");  // must never run once the owner is gone
    ++*steps;
}

// Counts how often a task's frame is torn down, so a chain destroyed twice (or never) shows.
struct FrameGuard {
    int* destroyed;
    // The guard is a local of the coroutine, so this runs both when the body ends normally and
    // when a suspended frame is destroyed.
    ~FrameGuard() { ++*destroyed; }
};

// A screen left open at teardown, its task waiting on a condition about the screen itself.
class WaitingScreen : public Component {
public:
    bool closed = false;
    int resumed = 0;
    // Must be set before a task of this screen starts, as the guard's destructor writes through it
    // without a null check.
    int* framesDestroyed = nullptr;

    // The condition holds a bare `this`, so it must not be evaluated after the screen is gone.
    Task WaitCapturingThis() {
        FrameGuard guard{framesDestroyed};
        co_await WaitUntil([this] { return closed; });
        ++resumed;
    }
    Task WaitCapturingRef() {
        // Declared first and so destroyed last: the count goes up only after the closure and the
        // Ref below have been released.
        FrameGuard guard{framesDestroyed};
        Ref<WaitingScreen> self(this);
        // The Ref is tested before `closed` is read, so an empty Ref makes the condition false
        // instead of being dereferenced.
        auto closedNow = [self] { return self && self->closed; };
        co_await WaitUntil(closedNow);
        ++resumed;
    }
    // The wait sits one task down, as a screen's sequence awaits its steps.
    Task WaitNested(bool captureRef) {
        // This level has no guard of its own. Only the awaited task counts, so a nested chain is
        // still expected to give exactly 1.
        if (captureRef)
            co_await WaitCapturingRef();
        else
            co_await WaitCapturingThis();
    }
};

// A condition that owns a Ref must be named before the wait (the compiler frees captures made
// inside a co_await twice); one that only points may be written in place.
using OwningCondition = decltype([r = Ref<Component>()] { return bool(r); });
static_assert(!SafeWaitCondition<OwningCondition>);
static_assert(SafeWaitCondition<OwningCondition&>);
static_assert(SafeWaitCondition<decltype([p = static_cast<bool*>(nullptr)] { return *p; })>);
// An int cannot be called, so it is no condition at all, however harmless it is to copy.
static_assert(!SafeWaitCondition<int>);

// Each test gets a new fixture, and with it a new Runtime built before SetUp runs, so no task or
// tween carries over from one test to the next.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetStderr(false); }
    Runtime rt;
};

}  // namespace

TEST_F(TaskTest, WaitEndsOnFirstFrameAtOrAfterItsGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // A fresh clock for each scale, inside the fixture's own Runtime. StartTask names no
        // runtime, so the task has to land on this one for StepFrames below to drive it.
        Runtime local;
        local.time().SetTimeScale(scale);
        double endedAt = -1;
        // Never a real frame number, so a task that did not wake fails the checks.
        int64_t frame = -1;
        StartTask(nullptr, WaitThenMark(300, &endedAt, &frame));
        // Two seconds of real time, well past frame 36, where the half-speed case ends.
        local.StepFrames(120);
        // 60 fps: at scale 1 game time reaches 300 ms on frame 18; at 0.5 on frame 36.
        EXPECT_EQ(frame, scale == 1.0f ? 18 : 36);
        // The small slack absorbs rounding from adding up 18 or 36 steps.
        EXPECT_GE(endedAt, 300.0 - 1e-3);
        EXPECT_LT(endedAt, 300.0 + 1000.0 / 60.0);
    }
}

TEST_F(TaskTest, NestedTasksRunInOrderAndEndQuietlyWhenOwnerDies) {
    GameObject* owner = GameObject::Create("Owner");
    GameObject* victim = GameObject::Create("Victim");
    int steps = 0;
    StartTask(owner, Outer(&steps, victim));
    rt.StepFrames(10);  // 166 ms: inner done, outer waiting
    EXPECT_EQ(steps, 3);
    // Outer is suspended in its second wait here, which would end at about 217 ms, on frame 13.
    GameObject::Destroy(owner);
    // Runs to frame 30, far past that wake-up. Had the task survived, the counter would read 4 and
    // the victim would be renamed.
    rt.StepFrames(20);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(victim->Name(), "Victim");
    // The dead task must also leave the scheduler, not just stay suspended in it.
    EXPECT_EQ(rt.Tasks().PendingCount(), 0u);
}

TEST_F(TaskTest, TaskExceptionIsLoggedWithItsOwner) {
    LogCapture log;
    GameObject* owner = GameObject::Create("Sequencer");
    // The lambda is a temporary that is gone before the task resumes. That works because it
    // captures nothing: a capture would be read through a dead closure after the wait.
    StartTask(owner, []() -> Task {
        co_await Wait(10);
        throw std::runtime_error("bad step");
    }());
    rt.StepFrames(3);
    EXPECT_TRUE(log.ContainsText("exception in task of Sequencer: bad step"));
}

TEST_F(TaskTest, TweenReachesEndWithEaseAndCompletes) {
    GameObject* go = GameObject::Create("Nut");
    bool done = false;
    // Ten units in half a second is 30 frames. With linear easing, half the frames give half the
    // way, y = 5.
    Tween t = Tween::LocalMove(go->transform(), {0, 10, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    rt.StepFrames(15);  // 0.25 s in
    EXPECT_NEAR(go->transform().localPosition.y, 5.0f, 1e-3f);
    EXPECT_TRUE(t.IsActive());
    rt.StepFrames(15);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(go->transform().localPosition.y, 10.0f);
}

TEST_F(TaskTest, KilledTweenStopsAndDestroyedTargetDiesUntouched) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    bool aDone = false, bDone = false;
    Tween ta = Tween::Scale(a->transform(), 3.0f, 1.0f).OnComplete([&] { aDone = true; });
    Tween tb = Tween::Rotate(b->transform(), {0, 90, 0}, 1.0f).OnComplete([&] { bDone = true; });
    rt.StepFrames(10);
    ta.Kill();
    const glm::vec3 killedAt = a->transform().localScale;
    GameObject::Destroy(b);
    // With the first 10 this makes 80 frames, about 1.33 s, so both one-second tweens would have
    // completed had they still been running.
    rt.StepFrames(70);
    EXPECT_FALSE(aDone);
    EXPECT_FALSE(bDone);
    EXPECT_EQ(a->transform().localScale, killedAt);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(rt.Tweens().ActiveCount(), 0u);

    // No frame is stepped before the kill, so the end value can only come from Kill itself.
    Tween tc = Tween::Scale(a->transform(), 2.0f, 1.0f);
    tc.Kill(true);  // kill with completion jumps to the end
    EXPECT_FLOAT_EQ(a->transform().localScale.x, 2.0f);
}

TEST_F(TaskTest, EasesStartAtZeroAndEndAtOne) {
    // Casting each int back to Ease relies on the enumerators being contiguous from Linear to
    // InOutBounce.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(Evaluate(Ease(e), 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(Ease(e), 1.0f), 1.0f, 1e-5f);
        // Catches a curve that reaches 1 only at exactly t = 1 and jumps there from somewhere
        // else.
        EXPECT_NEAR(Evaluate(Ease(e), 0.999f), 1.0f, 0.05f);
    }
    // OutQuad is InQuad mirrored: 1 - 0.5 * 0.5 = 0.75, against 0.5 * 0.5 = 0.25 below.
    EXPECT_NEAR(Evaluate(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

// Uses no fixture, because each case has to build and destroy its own Runtime while the counters
// outlive it.
TEST(TaskTeardownTest, RuntimeTornDownWithAScreenWaitingOnItself) {
    enum class Owner { Screen, ScreenObject, OtherObject, None };
    struct Case {
        const char* name;
        bool captureRef;
        bool nested;
        Owner owner;
        int framesBefore;
        bool quit;
        bool closeFirst = false;  // the condition comes true and the task ends before teardown
    };
    const Case cases[] = {
        {"this, owned by the screen, quit", false, false, Owner::Screen, 0, true},
        {"this, owned by the screen, no quit", false, false, Owner::Screen, 0, false},
        {"ref, owned by the screen, quit", true, false, Owner::Screen, 0, true},
        {"ref, owned by the screen, no quit", true, false, Owner::Screen, 0, false},
        {"ref, owned by the screen's object, quit", true, false, Owner::ScreenObject, 0, true},
        {"this, owned by another object, quit", false, false, Owner::OtherObject, 0, true},
        {"ref, owned by another object, no quit", true, false, Owner::OtherObject, 0, false},
        {"ref, no owner, quit", true, false, Owner::None, 0, true},
        {"this, no owner, no quit", false, false, Owner::None, 0, false},
        {"nested this, owned by the screen, quit", false, true, Owner::Screen, 0, true},
        {"nested ref, owned by the screen, no quit", true, true, Owner::Screen, 0, false},
        {"ref, owned by the screen, a few frames, quit", true, false, Owner::Screen, 3, true},
        {"nested ref, another owner, a few frames, no quit", true, true, Owner::OtherObject, 3, false},
        {"ref, closed before teardown", true, false, Owner::Screen, 1, true, true},
        {"nested ref, closed before teardown", true, true, Owner::OtherObject, 1, false, true},
    };
    Log::SetStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the block below, since the guard may write to it while the Runtime is
        // being destroyed at the block's end.
        int framesDestroyed = 0;
        int resumed = -1;
        {
            auto rt = std::make_unique<Runtime>();
            GameObject* root = GameObject::Create("Canvas");
            GameObject* go = GameObject::Create("UILevelPlaying", root);
            GameObject* other = GameObject::Create("Other");
            auto* screen = go->AddComponent<WaitingScreen>();
            screen->framesDestroyed = &framesDestroyed;
            // The casts give the branches one common pointer type, which the conditional operator
            // needs.
            Object* owner = c.owner == Owner::Screen         ? static_cast<Object*>(screen)
                            : c.owner == Owner::ScreenObject ? static_cast<Object*>(go)
                            : c.owner == Owner::OtherObject  ? static_cast<Object*>(other)
                                                             : nullptr;
            StartTask(owner, c.nested ? screen->WaitNested(c.captureRef)
                                      : c.captureRef ? screen->WaitCapturingRef()
                                                     : screen->WaitCapturingThis());
            rt->StepFrames(c.framesBefore);
            screen->closed = c.closeFirst;
            // One more frame lets the wait see `closed`. It also guarantees that cases with no
            // frames before have run one by teardown.
            rt->StepFrames(1);
            EXPECT_EQ(rt->Tasks().PendingCount(), c.closeFirst ? 0u : 1u);
            // Copied out now, because the screen does not outlive the Runtime.
            resumed = screen->resumed;
            // Without Quit, the Runtime's destructor alone has to end the waiting task.
            if (c.quit) rt->Quit();
        }
        EXPECT_EQ(resumed, c.closeFirst ? 1 : 0);
        // The chain is freed once: at its end, or with the runtime without being resumed.
        EXPECT_EQ(framesDestroyed, 1);
    }
}
