// Drawing only on change: a frame is drawn exactly when something that shows changed since the
// last drawn one, whatever kind of change it was; a hidden runtime draws nothing and holds its clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class DrawOnChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        GameObject* canvas = GameObject::Create("Screen");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->SetStretch();
        GameObject* label = GameObject::Create("Label", canvas);
        label->AddComponent<RectTransform>();
        text = label->AddComponent<Text>();
        text->SetText("a");
        GameObject* bar = GameObject::Create("Bar", canvas);
        bar->AddComponent<RectTransform>();
        image = bar->AddComponent<Image>();
        screen = canvas;
        Settle();
    }
    // Steps until a frame draws nothing: whatever the set-up started has shown.
    void Settle() {
        for (int i = 0; i < 10 && Drawn(1) > 0; ++i) {
        }
    }
    // Frames drawn among the next n.
    int64_t Drawn(int n) {
        const int64_t before = rt.FramesDrawn();
        rt.StepFrames(n);
        return rt.FramesDrawn() - before;
    }

    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};
    Camera* camera = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    GameObject* screen = nullptr;
};

TEST_F(DrawOnChangeTest, AFrameIsDrawnExactlyWhenSomethingShownChanged) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int64_t drawn;  // of the 20 frames after the change
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, 0},
        {"a tween of 0.1 s runs its 6 frames", [&] { Tween::LocalMove(screen->transform(), {0, 5, 0}, 0.1f); }, 6},
        {"a text set", [&] { text->SetText("b"); }, 1},
        {"the same text set again", [&] { text->SetText("b"); }, 0},
        {"a text set by a step of a timed sequence",
         [&] {
             StartTask(screen, [](Text* t) -> Task {
                 co_await Wait(50);
                 t->SetText("c");
             }(text));
         },
         1},
        {"an image's fill", [&] { image->SetFillAmount(0.5f); }, 1},
        {"an image shown again after being hidden",
         [&] {
             image->gameObject()->SetActive(false);
             image->gameObject()->SetActive(true);
         },
         1},
        {"the camera moved", [&] { camera->transform().SetLocalPosition({0, 0, -3}); }, 1},
        {"the camera moved to where it is", [&] { camera->transform().SetLocalPosition({0, 0, -3}); }, 0},
        {"a child of a moved parent", [&] { screen->transform().SetLocalScale(glm::vec3(2.0f)); }, 1},
        {"the window resized", [&] { rt.SetScreenSize(600, 960); }, 1},
        {"the window given the size it has", [&] { rt.SetScreenSize(600, 960); }, 0},
        {"a screen opened",
         [&] {
             GameObject* pop = GameObject::Create("Popup");
             pop->AddComponent<Canvas>()->SetSortingOrder(5);
             pop->AddComponent<RectTransform>()->SetStretch();
         },
         1},
        {"a screen closed", [&] { GameObject::Destroy(rt.Find("Popup")); }, 1},
        {"a press and its release", [&] { rt.input().QueueTap({10, 10}); }, 3},
        {"the pointer moved with no button held", [&] { rt.input().QueuePointerMove({20, 20}); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(Drawn(20), c.drawn);
    }
    EXPECT_EQ(rt.FramesDrawn() + rt.FramesSkipped(), rt.time().FrameCount());
}

TEST_F(DrawOnChangeTest, RedrawAlwaysDrawsEveryFrame) {
    rt.SetRedrawAlways(true);
    EXPECT_EQ(Drawn(30), 30);
    rt.SetRedrawAlways(false);
    EXPECT_EQ(Drawn(30), 0);
}

TEST_F(DrawOnChangeTest, AHiddenRuntimeDrawsNothingAndHoldsTheGameClockUntilShown) {
    bool done = false;
    Tween::LocalMove(screen->transform(), {0, 5, 0}, 0.5f).OnComplete([&] { done = true; });
    EXPECT_EQ(Drawn(6), 6);
    const double gameTime = rt.time().GameTime();
    const glm::vec3 at = screen->transform().localPosition;

    rt.SetHidden(true);
    text->SetText("while hidden");
    EXPECT_EQ(Drawn(120), 0);
    EXPECT_EQ(rt.time().GameTime(), gameTime);
    EXPECT_EQ(screen->transform().localPosition, at);
    EXPECT_FALSE(done);

    // Shown again, it goes on from where it was and draws at once.
    rt.SetHidden(false);
    EXPECT_EQ(Drawn(1), 1);
    EXPECT_NEAR(rt.time().GameTime(), gameTime + 1.0 / 60.0, 1e-9);
    rt.StepSeconds(0.5);
    EXPECT_TRUE(done);
    Settle();
    EXPECT_EQ(Drawn(30), 0);

    // Hidden over an ad that covers the game, shown again with the ad still up: the clock holds
    // until both are gone.
    rt.SetCovered(true);
    rt.SetHidden(true);
    rt.SetHidden(false);
    const double covered = rt.time().GameTime();
    rt.StepFrames(10);
    EXPECT_EQ(rt.time().GameTime(), covered);
    rt.SetCovered(false);
    rt.StepFrames(10);
    EXPECT_GT(rt.time().GameTime(), covered);
}

}  // namespace
