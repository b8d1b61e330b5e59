// A fresh start on the real assets: the splash's counts, the launch scene's removal, the main
// screen over level 1; and a device in Simplified Chinese that never leaves the splash.
#include <gtest/gtest.h>

#include <vector>

#include "GameHarness.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/framework/ProcedureMgr.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/startup/ProcedureGamePlay.h"
#include "game/startup/Splash.h"

namespace {

struct LanguageScope {
    explicit LanguageScope(engine::SystemLanguage lang) : before(engine::Platform::GetSystemLanguage()) {
        engine::Platform::SetSystemLanguage(lang);
    }
    ~LanguageScope() { engine::Platform::SetSystemLanguage(before); }
    engine::SystemLanguage before;
};

}  // namespace

TEST(Startup, FreshStartCountsToOneHundredAndOpensTheMainScreenOverLevelOne) {
    LanguageScope english(engine::SystemLanguage::English);
    GameHarness game;
    game.Boot();
    // Frame by frame: 0 while the launch scene is built; 1, 2, 10, 11, 12 and 20 within the first
    // tick (the launch procedure is entered and passes the language check at once); 29 once the
    // game scene is active; then the timed count.
    std::vector<int> steps;
    std::vector<int> counted;
    double at29 = -1, gone = -1;
    for (int frame = 0; frame < 60 * 8 && gone < 0; ++frame) {
        const bool hadSplash = Splash::Instance() != nullptr;
        game.Frames(1);
        Splash* s = Splash::Instance();
        if (!s) {
            if (hadSplash) gone = game.rt().time().RealTime();
            continue;
        }
        if (steps.empty() || steps.back() != s->lastProgress) steps.push_back(s->lastProgress);
        if (s->lastProgress == 29 && at29 < 0) at29 = game.rt().time().RealTime();
        if (s->bWaitUnloadScene) counted.push_back(s->ShownProgress());
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 20, 29}));
    ASSERT_GE(at29, 0);
    ASSERT_GE(gone, 0);
    // 29 → 100 at 20 a second of real time; the launch scene goes on the tick that shows 100.
    EXPECT_NEAR(gone - at29, 71.0 / 20.0, 2.0 / 60.0);
    ASSERT_FALSE(counted.empty());
    for (size_t i = 1; i < counted.size(); ++i) EXPECT_GE(counted[i], counted[i - 1]);
    EXPECT_GE(counted.back(), 98);
    EXPECT_FALSE(game.rt().FindScene(GameHarness::kLaunchScene));
    ASSERT_NE(UIMgr::Instance(), nullptr);
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    ASSERT_NE(LevelPlayMgr::Instance(), nullptr);
    EXPECT_FALSE(LevelPlayMgr::Instance()->listStickBev.empty());
    EXPECT_TRUE(LevelPlayMgr::Instance()->bWaitPlay);  // the board waits for the start button
}

TEST(Startup, SplashShowsOnlyHigherValuesAndRoundsHalvesToEven) {
    GameHarness game;
    game.Boot();
    ASSERT_TRUE(game.StepUntil([] { return Splash::Instance() && Splash::Instance()->lastProgress >= 29; }, 5));
    Splash* s = Splash::Instance();
    s->bWaitUnloadScene = false;  // hold the final count
    s->lastProgress = 10;
    s->RefreshProgress(Splash::ProgressState::LoadTable, 5);
    s->RefreshProgress(Splash::ProgressState::Launch, 7);
    EXPECT_EQ(s->ShownProgress(), 15);
    EXPECT_EQ(s->lastProgress, 15);
    // A count that lands on 30.5 shows 30.
    s->lastProgress = 29;
    s->bWaitUnloadScene = true;
    s->startWaitUnloadSceneTime = float(game.rt().time().RealTime()) - 0.075f + 1.0f / 60.0f;
    game.Frames(1);
    EXPECT_EQ(s->ShownProgress(), 30);
}

TEST(Startup, SimplifiedChineseDeviceStaysAtOne) {
    LanguageScope chinese(engine::SystemLanguage::ChineseSimplified);
    GameHarness game;
    engine::LogCapture log;
    game.Boot();
    game.Seconds(3);
    ASSERT_NE(Splash::Instance(), nullptr);
    EXPECT_EQ(Splash::Instance()->ShownProgress(), 1);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "ProcedureLoadDataTable:Enter"));
    // It says why, once, however long it waits.
    int why = 0;
    for (const auto& e : log.Entries())
        if (e.level == engine::LogLevel::Info && e.text.find("device language is Simplified Chinese") != std::string::npos) ++why;
    EXPECT_EQ(why, 1);
    // The player is not left looking at a bar that never moves: the splash says why, in both languages.
    engine::GameObject* line = game.rt().Find("Splash/tError");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetComponent<engine::Text>()->text,
              "此版本无法在设为简体中文的设备上启动\nThis version does not start on a device set to Simplified Chinese");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "every character has its glyph";
}
