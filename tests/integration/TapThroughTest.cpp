// A press on a screen button that covers a stick presses the button and leaves the board alone.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "engine/core/TemplateAsset.h"
#include "engine/input/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "puzzle/LevelPlayMgr.h"
#include "puzzle/StickBev.h"

TEST(TapThrough, AButtonOverAStickTakesThePressAndTheStickDoesNot) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnTapToStart"));
    LevelPlayMgr* board = LevelPlayMgr::Instance;
    ASSERT_TRUE(game.StepUntil([board] { return !board->bInitViewing; }, 5));
    StickBev* stick = board->listStickBev.at(0).Get();
    const glm::vec3 centre = stick->gameObject()->GetComponentInChildren<engine::BoxCollider>()->WorldCenter();
    const glm::vec3 screen = engine::Camera::Main()->WorldToScreenPoint(centre);

    // A button of 200 × 200 screen units centred on the stick, on a canvas above everything.
    std::string error;
    auto tpl = engine::TemplateAsset::Parse(R"({"root": {"name": "Cover", "components": [
        {"type": "RectTransform", "props": {"stretch": true}}, {"type": "Canvas", "props": {"sortingOrder": 500}}],
      "children": [{"name": "btn", "components": [
        {"type": "RectTransform", "props": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200]}},
        {"type": "Image"}, {"type": "Button"}]}]}})", "cover.json", error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* cover = game.rt().Instantiate(*tpl);
    auto* rect = cover->Find("btn")->GetComponent<engine::RectTransform>();
    const float scale = float(game.rt().ScreenWidth()) / 1080.0f;
    rect->anchoredPosition = glm::vec2(screen.x, screen.y) / scale;
    int clicks = 0;
    cover->Find("btn")->GetComponent<engine::Button>()->AddListener([&clicks] { ++clicks; });
    game.Frames(1);
    ASSERT_TRUE(rect->ScreenRect().Contains(glm::vec2(screen.x, screen.y)));

    game.TapWorld(centre);
    game.Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(board->currSelectStickIndex, -1);

    engine::GameObject::Destroy(cover);
    game.Frames(1);
    game.TapWorld(centre);
    game.Frames(2);
    EXPECT_EQ(board->currSelectStickIndex, 0);
}
