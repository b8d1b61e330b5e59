// A press on a screen button that covers a stick presses the button and leaves the board alone,
// even when the click takes the button away within the frame of the press.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "engine/core/TemplateAsset.h"
#include "engine/input/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"

namespace {

// A level being played, and a button of 200 × 200 screen units centred on its first stick, on a
// canvas above everything.
struct CoveredStick {
    GameHarness game;
    LevelPlayMgr* board = nullptr;
    glm::vec3 centre{0.0f};
    glm::vec2 screen{0.0f};
    engine::GameObject* cover = nullptr;
    engine::Button* button = nullptr;

    void SetUp() {
        ASSERT_TRUE(game.BootToMainScreen());
        ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnTapToStart"));
        board = LevelPlayMgr::Instance();
        ASSERT_TRUE(game.StepUntil([this] { return !board->bInitViewing; }, 5));
        StickBev* stick = board->listStickBev.at(0).Get();
        centre = stick->gameObject()->GetComponentInChildren<engine::BoxCollider>()->WorldCenter();
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(centre);
        screen = glm::vec2(s.x, s.y);
        std::string error;
        auto tpl = engine::TemplateAsset::Parse(R"({"root": {"name": "Cover", "components": [
            {"type": "RectTransform", "props": {"stretch": true}}, {"type": "Canvas", "props": {"sortingOrder": 500}}],
          "children": [{"name": "btn", "components": [
            {"type": "RectTransform", "props": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200]}},
            {"type": "Image"}, {"type": "Button"}]}]}})", "cover.json", error);
        ASSERT_TRUE(tpl) << error;
        cover = game.rt().Instantiate(*tpl);
        auto* rect = cover->Find("btn")->GetComponent<engine::RectTransform>();
        const float scale = float(game.rt().ScreenWidth()) / 1080.0f;
        rect->SetAnchoredPosition(screen / scale);
        button = cover->Find("btn")->GetComponent<engine::Button>();
        game.Frames(1);
        ASSERT_TRUE(rect->ScreenRect().Contains(screen));
    }
};

}  // namespace

TEST(TapThrough, AButtonOverAStickTakesThePressAndTheStickDoesNot) {
    CoveredStick c;
    ASSERT_NO_FATAL_FAILURE(c.SetUp());
    int clicks = 0;
    c.button->AddListener([&clicks] { ++clicks; });
    c.game.TapWorld(c.centre);
    c.game.Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c.board->currSelectStickIndex, -1);

    engine::GameObject::Destroy(c.cover);
    c.game.Frames(1);
    c.game.TapWorld(c.centre);
    c.game.Frames(2);
    EXPECT_EQ(c.board->currSelectStickIndex, 0);
}

TEST(TapThrough, AQuickClickThatClosesItsButtonStillNeverReachesTheStickBehind) {
    CoveredStick c;
    ASSERT_NO_FATAL_FAILURE(c.SetUp());
    // As a screen closing itself: the click takes the button away at once.
    engine::Ref<engine::GameObject> cover(c.cover);
    c.button->AddListener([cover] {
        if (engine::GameObject* g = cover.Get()) g->SetActive(false);
    });
    // Press and release within one frame, as a fast click or a quick touch gives them.
    c.game.rt().input().QueuePointerDown(c.screen);
    c.game.rt().input().QueuePointerUp(c.screen);
    c.game.Frames(2);
    EXPECT_FALSE(c.cover->ActiveSelf()) << "the click happened";
    EXPECT_EQ(c.board->currSelectStickIndex, -1) << "the same press lifted the nut behind the button";
    c.game.TapWorld(c.centre);
    EXPECT_EQ(c.board->currSelectStickIndex, 0) << "the next tap is the board's";
}
