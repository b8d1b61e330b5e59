// The cover a tab shows while another holds the save: it follows the platform's word, takes the
// screen's taps, and asks for the save once per showing.
#include <gtest/gtest.h>

#include "GameHarness.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

TEST(OtherTabNotice, CoversTheGameWhileTheSaveIsElsewhereAndAsksForItOncePerShowing) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    engine::GameObject* root = game.rt().Find("OtherTabNotice");
    ASSERT_TRUE(root);
    engine::GameObject* panel = root->Find("Panel");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->ActiveSelf());
    int asked = 0;
    engine::Platform::SetSaveTaker([&] { ++asked; });

    engine::Platform::SetSaveHeldElsewhere(true);
    game.Frames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    // The board's middle belongs to the cover now: no tap reaches the sticks.
    const glm::vec2 middle(game.rt().ScreenWidth() / 2.0f, game.rt().ScreenHeight() / 2.0f);
    engine::Graphic* hit = engine::EventSystem::Raycast(game.rt(), middle);
    ASSERT_TRUE(hit);
    engine::GameObject* under = hit->gameObject();
    while (under && under != panel) under = under->Parent();
    EXPECT_EQ(under, panel);

    ASSERT_TRUE(game.Click("OtherTabNotice/Panel/Box/btnPlayHere"));
    ASSERT_TRUE(game.Click("OtherTabNotice/Panel/Box/btnPlayHere"));
    EXPECT_EQ(asked, 1) << "the other tab needs a moment to let go: one request per showing";

    engine::Platform::SetSaveHeldElsewhere(false);
    game.Frames(1);
    EXPECT_FALSE(panel->ActiveSelf());
    engine::Platform::SetSaveHeldElsewhere(true);
    game.Frames(1);
    ASSERT_TRUE(game.Click("OtherTabNotice/Panel/Box/btnPlayHere"));
    EXPECT_EQ(asked, 2);

    engine::Platform::SetSaveHeldElsewhere(false);
    engine::Platform::SetSaveTaker({});
}
