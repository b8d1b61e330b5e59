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
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Builds a small scene with a screen, a text, an image that is also a button, a mesh and a camera,
// then counts how many of the following frames were really drawn. SetUp ends by stepping until the
// picture is still, so a test starts with no change owed. From there a test makes a change through
// the kept pointers, steps a number of frames and compares the growth of the runtime's drawn-frame
// counter with what the change should cost. Changes made between two frames share one drawing.
class DrawOnChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        GameObject* canvas = GameObject::Create("Screen");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->SetStretch();
        group = canvas->AddComponent<CanvasGroup>();
        GameObject* label = GameObject::Create("Label", canvas);
        label->AddComponent<RectTransform>();
        text = label->AddComponent<Text>();
        text->SetText("a");
        GameObject* bar = GameObject::Create("Bar", canvas);
        bar->AddComponent<RectTransform>();
        image = bar->AddComponent<Image>();
        button = bar->AddComponent<Button>();
        GameObject* quad = GameObject::Create("Quad");
        quad->transform().SetLocalPosition({0, 0, -5});
        mesh = quad->AddComponent<MeshRenderer>();
        mesh->SetMesh(MeshFactory::Quad());
        mesh->SetSharedMaterial(std::make_shared<Material>());
        screen = canvas;
        Settle();
    }
    // Steps until a frame draws nothing: whatever the set-up started has shown.
    void Settle() {
        // The work is in the condition: each pass steps one frame and the loop ends at the first
        // one not drawn. The limit of 10 keeps a scene that never comes to rest from hanging the
        // test.
        for (int i = 0; i < 10 && Drawn(1) > 0; ++i) {
        }
    }
    // Frames drawn among the next n.
    int64_t Drawn(int n) {
        // The counter runs over the runtime's whole life, so only the difference belongs to these
        // frames.
        const int64_t before = rt.FramesDrawn();
        rt.StepFrames(n);
        return rt.FramesDrawn() - before;
    }

    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};
    // These pointers are borrowed: the objects belong to the runtime and go with it.
    Camera* camera = nullptr;
    Text* text = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    CanvasGroup* group = nullptr;
    MeshRenderer* mesh = nullptr;
    GameObject* screen = nullptr;
};

TEST_F(DrawOnChangeTest, AFrameIsDrawnExactlyWhenSomethingShownChanged) {
    // Made once, outside the table, so that the "set again" rows hand over the very same pointer.
    // The rows capture both by reference.
    const auto sprite = std::make_shared<Sprite>();
    const auto box = MeshFactory::Box(glm::vec3(1.0f));
    struct Case {
        const char* what;
        std::function<void()> change;
        int64_t drawn;  // of the 20 frames after the change
    };
    // The rows run in order on one scene and are not independent. A row that sets something
    // "again" expects 0 only because the row before it set the same value, so keep such pairs
    // together and in order.
    const std::vector<Case> cases = {
        {"nothing", [] {}, 0},
        {"a tween of 0.1 s runs its 6 frames", [&] { Tween::LocalMove(screen->transform(), {0, 5, 0}, 0.1f); }, 6},
        {"a text set", [&] { text->SetText("b"); }, 1},
        {"the same text set again", [&] { text->SetText("b"); }, 0},
        {"a text set by a step of a timed sequence",
         [&] {
             // The text is passed as a parameter because a coroutine copies its parameters into
             // its own frame, while captures would stay in this temporary lambda and be gone when
             // the wait ends.
             StartTask(screen, [](Text* t) -> Task {
                 // The frames spent waiting must draw nothing; only the one that sets the text
                 // counts.
                 co_await Wait(50);
                 t->SetText("c");
             }(text));
         },
         1},
        {"an image's fill", [&] { image->SetFillAmount(0.5f); }, 1},
        {"a graphic's colour", [&] { image->SetColor({1, 0, 0, 1}); }, 1},
        {"the same colour set again", [&] { image->SetColor({1, 0, 0, 1}); }, 0},
        {"an image's sprite", [&] { image->SetSprite(sprite); }, 1},
        {"the same sprite set again", [&] { image->SetSprite(sprite); }, 0},
        {"a canvas group's alpha", [&] { group->SetAlpha(0.5f); }, 1},
        {"the same alpha set again", [&] { group->SetAlpha(0.5f); }, 0},
        {"a rectangle's anchored position", [&] { image->Rect()->SetAnchoredPosition({30, 40}); }, 1},
        {"the rectangle put where it is", [&] { image->Rect()->SetAnchoredPosition({30, 40}); }, 0},
        {"a rectangle's size", [&] { image->Rect()->SetSizeDelta({200, 50}); }, 1},
        {"the same size set again", [&] { image->Rect()->SetSizeDelta({200, 50}); }, 0},
        {"a text's size", [&] { text->SetFontSize(30.0f); }, 1},
        {"the same text size set again", [&] { text->SetFontSize(30.0f); }, 0},
        {"a screen's sorting order", [&] { screen->GetComponent<Canvas>()->SetSortingOrder(3); }, 1},
        {"the same sorting order set again", [&] { screen->GetComponent<Canvas>()->SetSortingOrder(3); }, 0},
        {"a button disabled by code: its disabled look", [&] { button->interactable = false; }, 1},
        {"a mesh's material colour", [&] { mesh->SharedMaterial()->SetColor({0, 1, 0, 1}); }, 1},
        {"the same material colour set again", [&] { mesh->SharedMaterial()->SetColor({0, 1, 0, 1}); }, 0},
        {"a mesh swapped", [&] { mesh->SetMesh(box); }, 1},
        {"the same mesh set again", [&] { mesh->SetMesh(box); }, 0},
        {"an image shown again after being hidden",
         [&] {
             // Both calls fall between two frames and the image ends up as it was, yet one drawing
             // is expected.
             image->gameObject()->SetActive(false);
             image->gameObject()->SetActive(true);
         },
         1},
        {"the camera moved", [&] { camera->transform().SetLocalPosition({0, 0, -3}); }, 1},
        {"the camera moved to where it is", [&] { camera->transform().SetLocalPosition({0, 0, -3}); }, 0},
        {"the camera zoomed", [&] { camera->SetOrthographicSize(3.0f); }, 1},
        {"the camera given the zoom it has", [&] { camera->SetOrthographicSize(3.0f); }, 0},
        {"the camera's background colour", [&] { camera->SetBackgroundColor({0.5f, 0.2f, 0.2f, 1}); }, 1},
        {"the same background colour set again", [&] { camera->SetBackgroundColor({0.5f, 0.2f, 0.2f, 1}); }, 0},
        {"a child of a moved parent", [&] { screen->transform().SetLocalScale(glm::vec3(2.0f)); }, 1},
        {"the window resized", [&] { rt.SetScreenSize(600, 960); }, 1},
        {"the window given the size it has", [&] { rt.SetScreenSize(600, 960); }, 0},
        {"a screen opened",
         [&] {
             // The next row finds this object by its name in order to close it.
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
        // Twenty frames leave room to see drawing stop again. At 60 frames a second the tween of
        // 0.1 s moves for 6 frames, and the other 14 must be skipped.
        EXPECT_EQ(Drawn(20), c.drawn);
    }
    // A stepped frame is either drawn or skipped, so the two counters add up to the frame count,
    // the set-up's frames included.
    EXPECT_EQ(rt.FramesDrawn() + rt.FramesSkipped(), rt.time().FrameCount());
}

TEST_F(DrawOnChangeTest, RedrawAlwaysDrawsEveryFrame) {
    rt.SetRedrawAlways(true);
    // Nothing changes during these frames, so they are drawn because of the setting alone.
    EXPECT_EQ(Drawn(30), 30);
    rt.SetRedrawAlways(false);
    // Switching back owes no extra frame: the picture is already up to date.
    EXPECT_EQ(Drawn(30), 0);
}

TEST_F(DrawOnChangeTest, AHiddenRuntimeDrawsNothingAndHoldsTheGameClockUntilShown) {
    bool done = false;
    // Half a second is 30 frames; 6 of them run before the runtime is hidden, which leaves the
    // tween unfinished.
    Tween::LocalMove(screen->transform(), {0, 5, 0}, 0.5f).OnComplete([&] { done = true; });
    EXPECT_EQ(Drawn(6), 6);
    const double gameTime = rt.time().GameTime();
    const glm::vec3 at = screen->transform().localPosition;

    rt.SetHidden(true);
    // A change made while hidden is kept and shows once the runtime does.
    text->SetText("while hidden");
    EXPECT_EQ(Drawn(120), 0);
    // Compared exactly, since the clock must not move at all, not even by a rounding error.
    EXPECT_EQ(rt.time().GameTime(), gameTime);
    EXPECT_EQ(screen->transform().localPosition, at);
    EXPECT_FALSE(done);

    // Shown again, it goes on from where it was and draws at once.
    rt.SetHidden(false);
    EXPECT_EQ(Drawn(1), 1);
    // One frame's worth of time and no more: the 120 frames stepped while hidden are not made up.
    EXPECT_NEAR(rt.time().GameTime(), gameTime + 1.0 / 60.0, 1e-9);
    // The tween has 23 frames left at this point, about 0.38 s, so half a second is enough to
    // complete it.
    rt.StepSeconds(0.5);
    EXPECT_TRUE(done);
    Settle();
    EXPECT_EQ(Drawn(30), 0);

    // Hidden over an ad that covers the game, shown again with the ad still up: the clock holds
    // until both are gone.
    rt.SetCovered(true);
    rt.SetHidden(true);
    // Being shown again lifts only the hidden state; the cover set before it still has to stop the
    // clock.
    rt.SetHidden(false);
    const double covered = rt.time().GameTime();
    rt.StepFrames(10);
    EXPECT_EQ(rt.time().GameTime(), covered);
    rt.SetCovered(false);
    rt.StepFrames(10);
    EXPECT_GT(rt.time().GameTime(), covered);
}

}  // namespace
