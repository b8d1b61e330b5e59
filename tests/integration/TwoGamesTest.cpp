// Two games held in one process share nothing of the game layer: each keeps its own language,
// progress, board and screens while both are played in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelPlayingTest.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "game/config/DTLocalization.h"
#include "game/framework/Game.h"
#include "game/ui/LocalizedText.h"

namespace {

using namespace playing;

// What a game shows of itself, read with its runtime current.
struct Seen {
    std::string tapToStart;
    int level = 0;
    int gold = 0;
    std::vector<size_t> sticks;  // nuts on each stick of the board in play
    int moves = 0;  // on the undo stack
};

Seen Look(GameHarness& game) {
    engine::Runtime::CurrentScope scope(&game.rt());
    Seen s;
    s.tapToStart = LocalizedText::Of("TapToStart");
    s.level = NormalDataHandler::Instance()->CurrNormalLevelId();
    s.gold = NormalDataHandler::Instance()->GoldCount();
    if (const LevelPlayMgr* m = LevelPlayMgr::Instance()) {
        for (int i = 0; i < m->Board().StickCount(); ++i) s.sticks.push_back(m->Board().Stick(i).nuts.size());
        s.moves = int(m->nutMoveRecords.size());
    }
    return s;
}

// One legal move of the solver's plan, made by taps on this game's board.
void PlayOneMove(GameHarness& game) {
    engine::Runtime::CurrentScope scope(&game.rt());
    const levels::LevelBoard& board = LevelPlayMgr::Instance()->Board();
    const std::vector<levels::Move> legal = board.LegalMoves();
    ASSERT_FALSE(legal.empty());
    Move(game, legal.front().from, legal.front().to);
}

TEST(TwoGames, InOneProcessEachKeepsItsOwnLanguageProgressAndBoard) {
    Booted english({.level = 3, .gold = 20});
    engine::Platform::SetSystemLanguage(engine::SystemLanguage::German);
    Booted german({.level = 12, .gold = 500});
    engine::Platform::SetSystemLanguage(engine::SystemLanguage::English);

    EXPECT_NE(&Game::Of(english->rt()), &Game::Of(german->rt()));
    const Seen en = Look(*english), de = Look(*german);
    EXPECT_EQ(en.tapToStart, "TAP TO START");
    EXPECT_EQ(de.tapToStart, "TIPPEN ZUM START");
    EXPECT_EQ(en.level, 3);
    EXPECT_EQ(en.gold, 20);
    EXPECT_EQ(de.level, 12);
    EXPECT_EQ(de.gold, 500);

    for (GameHarness* game : {&*english, &*german}) {
        engine::Runtime::CurrentScope scope(&game->rt());
        ASSERT_TRUE(StartLevel(*game));
    }
    const Seen deBoard = Look(*german);
    ASSERT_FALSE(deBoard.sticks.empty());
    EXPECT_NE(Look(*english).sticks, deBoard.sticks) << "levels 3 and 12 deal different boards";

    // Moves in one game, time in both: the other's board, count and screens stay as they were.
    ASSERT_NO_FATAL_FAILURE(PlayOneMove(*english));
    german->Seconds(0.5);
    ASSERT_NO_FATAL_FAILURE(PlayOneMove(*english));
    const Seen enPlayed = Look(*english), deNow = Look(*german);
    EXPECT_EQ(enPlayed.moves, 2);
    EXPECT_EQ(deNow.sticks, deBoard.sticks);
    EXPECT_EQ(deNow.moves, 0);
    {
        engine::Runtime::CurrentScope scope(&german->rt());
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UILevelPlaying"));
        EXPECT_EQ(DTLocalization::Instance()->GetString(DTLocalization::LocalizationModuleType::Uihall, "Paused"), "PAUSE");
    }

    // The first game gone, the second plays on with everything of its own.
    english->Quit();
    ASSERT_NO_FATAL_FAILURE(PlayOneMove(*german));
    const Seen deLast = Look(*german);
    EXPECT_EQ(deLast.moves, 1);
    EXPECT_EQ(deLast.level, 12);
    EXPECT_EQ(deLast.gold, 500);
    EXPECT_EQ(deLast.tapToStart, "TIPPEN ZUM START");
}

}  // namespace
