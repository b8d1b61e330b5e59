// When a shown window's loop may sleep: not while anything moves or waits on the next frame, and,
// with nothing moving, only until the earliest timer any part of the game asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Asks, every frame, to run again at a fixed real time, as a polled timer does.
class Timer : public Component {
public:
    double at = 0.0;
    void Update() override { runtime().WakeAt(at); }
};

TEST(WakeTest, TheLoopSleepsOnlyUntilTheEarliestThingDue) {
    Log::SetStderr(false);
    struct Case {
        const char* what;
        std::function<void(Runtime&, GameObject&)> start;
        double due;  // seconds of real time after it started
    };
    const double never = 1e9;
    const std::vector<Case> cases = {
        {"nothing", [](Runtime&, GameObject&) {}, never},
        {"a timer polled in an update, 0.6 s ahead",
         [](Runtime& rt, GameObject& go) { go.AddComponent<Timer>()->at = rt.time().RealTime() + 0.6; }, 0.6},
        {"a timer far ahead", [](Runtime& rt, GameObject& go) { go.AddComponent<Timer>()->at = rt.time().RealTime() + 5.0; }, 5.0},
        {"a timed wait of 600 ms", [](Runtime&, GameObject& go) { StartTask(&go, []() -> Task { co_await Wait(600); }()); }, 0.6},
        {"a timed wait of 300 ms at half speed",
         [](Runtime& rt, GameObject& go) {
             rt.time().SetTimeScale(0.5f);
             StartTask(&go, []() -> Task { co_await Wait(300); }());
         },
         0.6},
        {"a wait for a condition",
         [](Runtime&, GameObject& go) { StartTask(&go, []() -> Task { co_await WaitUntil([] { return false; }); }()); }, 0.0},
        {"a running tween", [](Runtime&, GameObject& go) { Tween::LocalMove(go.transform(), {0, 5, 0}, 10.0f); }, 0.0},
        {"a live particle effect",
         [](Runtime&, GameObject& go) {
             auto* ps = go.AddComponent<ParticleSystem>();
             ps->loop = true;
             ps->Play();
         },
         0.0},
        {"work that stays awake", [](Runtime& rt, GameObject&) { rt.AddHook(FramePhase::LateUpdate, [&rt] { rt.StayAwake(); }); }, 0.0},
        {"the app covered", [](Runtime& rt, GameObject&) { rt.SetCovered(true); }, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};
        GameObject* go = GameObject::Create("Thing");
        rt.StepSeconds(1.0);
        const double started = rt.time().RealTime();
        c.start(rt, *go);
        // Past the half second after the frame the start drew, when a still screen may sleep.
        rt.StepSeconds(Runtime::kAwakeAfterDrawing + 0.05);
        const double left = std::clamp(started + c.due - rt.time().RealTime(), 0.0, Runtime::kLongestSleep);
        EXPECT_NEAR(rt.SecondsUntilDue(), left, 0.02);
    }
}

TEST(WakeTest, ADrawnFrameKeepsTheLoopAtItsFrameRateForHalfASecond) {
    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};
    GameObject* go = GameObject::Create("Thing");
    rt.StepSeconds(1.0);
    EXPECT_GT(rt.SecondsUntilDue(), 0.0);
    go->transform().SetLocalPosition({1, 0, 0});
    rt.StepFrames(1);
    EXPECT_EQ(rt.SecondsUntilDue(), 0.0);
    rt.StepSeconds(Runtime::kAwakeAfterDrawing - 0.05);
    EXPECT_EQ(rt.SecondsUntilDue(), 0.0);
    rt.StepSeconds(0.1);
    EXPECT_GT(rt.SecondsUntilDue(), 0.0);
}

}  // namespace
