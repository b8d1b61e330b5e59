// The guide over the first two levels, followed through taps on the real board: where the hand
// points, when each lesson ends, and a lesson ended from outside.
#include "LevelPlayingTest.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/screens/UIGuide.h"

using namespace playing;

namespace {

constexpr const char* kGuide = "UIRoot/UIGuide/";

engine::GameObject* GuidePart(GameHarness& game, const std::string& path) { return game.rt().Find(kGuide + path); }
bool GuideShown(GameHarness& game, const std::string& path) {
    engine::GameObject* g = GuidePart(game, path);
    return g && g->ActiveInHierarchy();
}

// The screen rect of a stick's hit box, from its eight corners through the board camera.
engine::UiRect StickRect(int index) {
    StickBev* s = LevelPlayMgr::Instance()->StickAt(index);
    engine::BoxCollider* box = s->HitBox();
    const glm::vec3 h = box->size * 0.5f;
    engine::UiRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner = box->center + glm::vec3(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z);
        const glm::vec3 p = engine::Camera::Main()->WorldToScreenPoint(box->transform().TransformPoint(corner));
        r.min = glm::min(r.min, glm::vec2(p));
        r.max = glm::max(r.max, glm::vec2(p));
    }
    return r;
}

// Where the lesson's pointer is: the pivot of guide1, which the hand's fingertip touches.
glm::vec2 Pointer(GameHarness& game) {
    auto* rect = GuidePart(game, "guide1")->GetComponent<engine::RectTransform>();
    const glm::mat3 m = rect->LocalToCanvas();
    const float s = rect->GetCanvas()->ScaleFactor();
    return glm::vec2(m * glm::vec3(0.0f, 0.0f, 1.0f)) * s;
}

}  // namespace

TEST(Guide, LevelOnePointsAtTheStickToLiftThenAtItsTargetAndClosesOnTheMove) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(StartLevel(game));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));
    EXPECT_TRUE(GuideShown(game, "guide1"));
    EXPECT_TRUE(GuideShown(game, "guide1/GuidePromptText"));
    EXPECT_FALSE(GuideShown(game, "guide2"));
    EXPECT_TRUE(StickRect(0).Contains(Pointer(game))) << "points at the left stick";

    TapStick(game, 0);
    game.Seconds(0.1);
    EXPECT_FALSE(GuideShown(game, "guide1/GuidePromptText"));
    auto* rect = GuidePart(game, "guide1")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(150.0f, -172.0f));
    EXPECT_TRUE(StickRect(1).Contains(Pointer(game))) << "points at the target";
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));

    TapStick(game, 1);
    game.Seconds(0.1);
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIGuide"));
    EXPECT_EQ(UIMgr::Instance()->FindUI<UIGuide>(), nullptr);

    // The one move wins level 1; its victory ends on the level-complete screen.
    EXPECT_TRUE(game.StepUntil([] { return !UIMgr::Instance()->IsShow("UILevelPlaying"); }, 6.0));
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 2);
}

TEST(Guide, LevelOneLessonAlsoEndsOnAFurtherLift) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(StartLevel(game));
    TapStick(game, 0);  // lift
    game.Seconds(0.1);
    TapStick(game, 0);  // put back: not a lift
    game.Seconds(0.6);
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));
    TapStick(game, 1);  // a second lift
    game.Seconds(0.1);
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIGuide"));
}

// A quick lift and move, one frame apart, end the lesson wherever they fall between the guide's
// looks (its 50 ms polls: three offsets of a frame cover one period).
TEST(Guide, LevelOneLessonEndsOnALiftAndMoveInQuickSuccession) {
    for (int offset = 0; offset < 3; ++offset) {
        SCOPED_TRACE("frames before the lift: " + std::to_string(offset));
        GameHarness game;
        ASSERT_TRUE(game.BootToMainScreen());
        ASSERT_TRUE(StartLevel(game));
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));
        game.Frames(offset);
        game.rt().input().QueueTap(StickOnScreen(0));
        game.Frames(1);
        game.rt().input().QueueTap(StickOnScreen(1));
        game.Frames(1);
        game.Seconds(0.2);
        EXPECT_FALSE(UIMgr::Instance()->IsShow("UIGuide"));
    }
}

TEST(Guide, LevelTwoShowsItsPanelUntilTheWin) {
    Booted game(SavedGame{.level = 2});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));
    EXPECT_TRUE(GuideShown(*game, "guide2"));
    EXPECT_FALSE(GuideShown(*game, "guide1"));
    for (const char* hand : {"guide2/NormalHand", "guide2/TouchlHand"})
        EXPECT_FALSE(GuidePart(*game, hand)->GetComponent<engine::Image>()->enabled()) << hand;

    levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    ASSERT_GE(plan.moves.size(), 2u);
    for (size_t i = 0; i + 1 < plan.moves.size(); ++i) {
        Move(*game, plan.moves[i].from, plan.moves[i].to);
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UIGuide")) << "after move " << i;
    }
    Move(*game, plan.moves.back().from, plan.moves.back().to);
    ASSERT_TRUE(LevelPlayMgr::Instance()->bInitViewing) << "the last move wins";
    game->Seconds(0.1);  // the lesson looks every 50 ms
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIGuide"));
}

TEST(Guide, LaterLevelsHaveNoGuide) {
    Booted game(SavedGame{.level = 3});
    ASSERT_TRUE(StartLevel(*game));
    game->Seconds(1.0);
    EXPECT_EQ(UIMgr::Instance()->FindUI<UIGuide>(), nullptr);
}

TEST(Guide, AbandoningLevelOneClosesTheGuideAndEndsItsWaitingLesson) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(StartLevel(game));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));
    game.Seconds(2.0);
    const size_t waitingWithLesson = game.rt().Tasks().PendingCount();

    ASSERT_TRUE(ClickOn(game, "btnPause"));
    ASSERT_TRUE(game.Click("UIRoot/UIPause/Panel/btnRetry"));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIGuide"));
    EXPECT_EQ(UIMgr::Instance()->FindUI<UIGuide>(), nullptr);
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    game.Seconds(2.0);
    EXPECT_EQ(game.rt().Tasks().PendingCount(), waitingWithLesson - 1) << "the lesson's poll has ended";

    // Starting level 1 again shows the lesson again.
    ASSERT_TRUE(StartLevel(game));
    EXPECT_TRUE(GuideShown(game, "guide1/GuidePromptText"));
}
