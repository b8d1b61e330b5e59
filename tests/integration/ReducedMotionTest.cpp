// Reduced motion: a move lands in a fraction of its frames, nothing bounces (the board's eases, the
// screens' clips), and the switch on pause is kept over a restart; until chosen it follows the
// system's wish.
#include "LevelPlayingTest.h"

#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/ui/Motion.h"

using namespace playing;

namespace {

constexpr const char* kPause = "UIRoot/UIPause/Panel/";

struct MoveWatch {
    int frames = 0;         // from the tap on the first stick until the move has ended
    bool bounced = false;   // a tween with an overshooting or bouncing ease ran meanwhile
};

// Lifts the first move's nut, drops it on its target and counts the frames the move takes.
MoveWatch WatchFirstMove(GameHarness& game) {
    const levels::SolveResult plan = Plan();
    EXPECT_TRUE(plan.Solvable());
    const levels::Move m = plan.moves.at(0);
    MoveWatch w;
    TapStick(game, m.from);
    TapStick(game, m.to);
    StickBev* to = LevelPlayMgr::Instance()->StickAt(m.to);
    NutBev* nut = to->TopNut();
    EXPECT_NE(nut, nullptr);
    if (!nut) return w;
    // The nut has landed once it sits on its new stick with nothing moving it (in flight it belongs
    // to no stick); the last tweens (its turn) may run on.
    for (int frame = 2; frame < 600; ++frame) {
        const bool moving = nut->gameObject()->Parent() != to->gameObject() || nut->tweener.IsActive();
        if (!moving && w.frames == 0) w.frames = frame;
        if (!moving && game.rt().Tweens().ActiveCount() == 0) break;
        for (engine::Ease e : game.rt().Tweens().ActiveEases()) w.bounced |= Motion::Bounces(e);
        game.Frames(1);
    }
    return w;
}

// The board's content may name any ease; these would overshoot and bounce.
void BouncyContent() {
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    m->easeUpMove = engine::Ease::OutBack;
    m->easeXZMove = engine::Ease::OutElastic;
    m->easeDownMove = engine::Ease::OutBounce;
    m->easeCancelPopDown = engine::Ease::OutBounce;
}

// The largest scale the pause panel takes while its opening plays.
float PausePanelPeak(GameHarness& game) {
    EXPECT_TRUE(ClickOn(game, "btnPause"));
    engine::GameObject* panel = game.rt().Find(std::string(kPause).substr(0, std::string(kPause).size() - 1));
    float peak = 0.0f;
    for (int i = 0; i < 40 && panel; ++i) {
        peak = std::max(peak, panel->transform().localScale.x);
        game.Frames(1);
    }
    EXPECT_TRUE(game.Click(std::string(kPause) + "btnBack"));
    return peak;
}

bool ShownAt(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(path);
    return g && g->ActiveInHierarchy();
}

}  // namespace

TEST(ReducedMotion, AMoveLandsInAThirdOfTheFramesWithNothingBouncing) {
    MoveWatch normal, reduced;
    float normalPeak = 0.0f, reducedPeak = 0.0f;
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "normal");
        Booted game(SavedGame{.level = 6});
        PlayerLocalCacheMgr::instance->SetIsReduceMotion(reduce);
        ASSERT_TRUE(StartLevel(*game));
        BouncyContent();
        (reduce ? reduced : normal) = WatchFirstMove(*game);
        (reduce ? reducedPeak : normalPeak) = PausePanelPeak(*game);
    }
    std::printf("a one-colour move: %d frames, %d with reduced motion\n", normal.frames, reduced.frames);
    EXPECT_TRUE(normal.bounced) << "the content's eases as named";
    EXPECT_FALSE(reduced.bounced);
    EXPECT_GT(normal.frames, 40);
    EXPECT_LE(reduced.frames, 24);
    EXPECT_GT(normalPeak, 1.01f) << "the panel's opening overshoots";
    EXPECT_LE(reducedPeak, 1.0f);
}

TEST(ReducedMotion, TheSwitchFollowsTheSystemUntilChosenAndIsKeptOverARestart) {
    struct Reset {
        ~Reset() { engine::Platform::SetPrefersReducedMotion(false); }
    } reset;
    Booted game(SavedGame{.level = 6});
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsReduceMotion());
    engine::Platform::SetPrefersReducedMotion(true);
    EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsReduceMotion()) << "the page asks for less motion";
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    const std::string sw = std::string(kPause) + "btnReduceMotionRow/btnReduceMotion";
    EXPECT_TRUE(ShownAt(*game, sw + "/On"));
    ASSERT_TRUE(game->Click(sw));
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsReduceMotion()) << "the player's choice wins over the page's";
    EXPECT_TRUE(ShownAt(*game, sw + "/Off"));
    engine::Platform::SetPrefersReducedMotion(false);
    ASSERT_TRUE(game->Click(sw));
    EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsReduceMotion());
    game->Seconds(0.5);

    const std::filesystem::path dir = game->DataDir();
    game->Quit();
    GameHarness again(dir);
    ASSERT_TRUE(again.BootToMainScreen());
    EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsReduceMotion());
    ASSERT_TRUE(StartLevel(again));
    ASSERT_TRUE(ClickOn(again, "btnPause"));
    EXPECT_TRUE(ShownAt(again, sw + "/On"));
    EXPECT_FALSE(ShownAt(again, sw + "/Off"));
}
