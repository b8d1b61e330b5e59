// What a screen reader hears over the real game: the line each move makes (with the stick it
// finishes, the nut it uncovers, a board left without moves and the win, never a second line for
// one move), the hint, the dead-end notice, the screens that open, and the sticks as the keys will
// focus them, in English and in French.
#include "LevelPlayingTest.h"

#include <vector>

#include "engine/platform/Platform.h"
#include "game/config/DTLocalization.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/BoardAnnouncer.h"
#include "game/puzzle/BoardSearch.h"

using namespace playing;

namespace {

// Every announcement while it lives, besides the platform's newest.
struct Heard {
    Heard() {
        engine::Platform::SetAnnouncer([this](const std::string& text) { lines.push_back(text); });
    }
    ~Heard() { engine::Platform::SetAnnouncer(nullptr); }
    std::vector<std::string> lines;
};

struct LanguageScope {
    explicit LanguageScope(engine::SystemLanguage lang) { engine::Platform::SetSystemLanguage(lang); }
    ~LanguageScope() { engine::Platform::SetSystemLanguage(engine::SystemLanguage::English); }
};

// The English names of the colours with their marks, colour id k at k - 1.
const char* const kColour[] = {"red dot",    "blue square", "green triangle", "yellow star",
                               "purple plus", "orange diamond", "cyan ring",   "pink heart",
                               "brown cross", "white bar",   "black frame",   "lime wedge"};

std::string Said() { return engine::Platform::LastAnnouncement(); }

// The line of one move as the board stands before it, in English.
std::string MoveLine(const levels::LevelBoard& before, int from, int to) {
    const int count = before.MoveCount(from, to);
    return "Moved " + std::to_string(count) + " " + kColour[before.Stick(from).topColor - 1] + " from stick " +
           std::to_string(from + 1) + " to stick " + std::to_string(to + 1);
}

}  // namespace

TEST(ScreenReader, AWinningMoveIsOneLineWithItsFinishedStickAndTheScoreInEnglishAndFrench) {
    struct Case {
        engine::SystemLanguage lang;
        const char* opened;  // the playing screen's title
        const char* line;    // level 1's one move: stick 2's nut onto stick 1, which it fills
        const char* complete;
    };
    const Case cases[] = {
        {engine::SystemLanguage::English, "LEVEL 1",
         "Moved 1 red dot from stick 2 to stick 1. Stick 1 finished. Level won. Moves: 1, best possible: 1",
         "LEVEL COMPLETE"},
        {engine::SystemLanguage::French, "NIVEAU 1",
         "point rouge : 1 de la tige 2 à la tige 1. Tige 1 terminée. Niveau réussi. Coups : 1, minimum possible : 1",
         "NIVEAU TERMINÉ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.lang));
        LanguageScope language(c.lang);
        Booted game(SavedGame{.level = 1});
        ASSERT_EQ(DTLocalization::Instance()->Language(), c.lang);
        ASSERT_TRUE(StartLevel(*game));
        EXPECT_EQ(Said(), c.opened);
        ASSERT_EQ(LevelPlayMgr::Instance()->levelScore.StagePar(), 1);

        Heard heard;
        Move(*game, 1, 0);
        ASSERT_TRUE(LevelPlayMgr::Instance()->BoardWon());
        game->Frames(1);
        EXPECT_EQ(heard.lines, std::vector<std::string>{c.line});
        // The level-complete screen that follows says its own title, later.
        ASSERT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
        EXPECT_EQ(Said(), c.complete);
    }
}

TEST(ScreenReader, MovesUndoTheHintAndThePauseScreenAreSaid) {
    Booted game(SavedGame{.level = 6, .undo = 2, .hints = 2});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    const levels::Move first = plan.moves[0];

    const levels::LevelBoard before = m->Board();
    ASSERT_FALSE(before.Stick(first.from).nuts.back().hidden);
    Heard heard;
    Move(*game, first.from, first.to);
    EXPECT_EQ(heard.lines, std::vector<std::string>{MoveLine(before, first.from, first.to)});
    EXPECT_EQ(Said(), heard.lines.back());

    // Undo says the same nuts going back.
    const int count = before.MoveCount(first.from, first.to);
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    game->Seconds(1.0);
    EXPECT_EQ(Said(), "Undone: " + std::to_string(count) + " " + kColour[before.Stick(first.from).topColor - 1] +
                          " back from stick " + std::to_string(first.to + 1) + " to stick " +
                          std::to_string(first.from + 1));

    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    ASSERT_TRUE(game->StepUntil([&] { return m->HintShown().has_value(); }, 3.0));
    const levels::Move hint = *m->HintShown();
    EXPECT_EQ(Said(), "Hint: move from stick " + std::to_string(hint.from + 1) + " to stick " + std::to_string(hint.to + 1));

    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    EXPECT_EQ(Said(), "PAUSED");
}

TEST(ScreenReader, TheDeadEndNoticeThenTheMoveThatLeavesNoMoveSaysSoInItsOwnLine) {
    Booted game(SavedGame{.level = 13, .undo = 5});
    ASSERT_TRUE(StartLevel(*game));
    PlayerLocalCacheMgr::instance->SetIsPlayAddStickTip(false);
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const auto route = FindDeadEnd(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
    ASSERT_TRUE(route.has_value());
    for (const levels::Move& mv : route->toLost) Move(*game, mv.from, mv.to);
    ASSERT_TRUE(game->StepUntil([&] { return !m->Search().Searching() && Said().rfind("No way", 0) == 0; }, 5.0));
    EXPECT_EQ(Said(), "No way to win from here — undo, or add a stick");

    // A move from a lost board leaves it lost: the search proves it again, and that is not said again.
    levels::LevelBoard before = m->Board();
    Heard heard;
    Move(*game, route->second.from, route->second.to);
    ASSERT_TRUE(game->StepUntil([&] { return !m->Search().Searching(); }, 5.0));
    game->Seconds(0.5);
    EXPECT_EQ(heard.lines, std::vector<std::string>{MoveLine(before, route->second.from, route->second.to)});

    before = m->Board();
    heard.lines.clear();
    Move(*game, route->third.from, route->third.to);
    game->Seconds(2.0);  // the stuck banner rises and goes; nothing more is said of it
    ASSERT_FALSE(m->Board().CanContinue());
    EXPECT_EQ(heard.lines, std::vector<std::string>{MoveLine(before, route->third.from, route->third.to) +
                                                    ". NO MORE MOVES"});

    // An undo is a way out: when the board it leaves is still lost, the notice is said again.
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    ASSERT_TRUE(game->StepUntil([&] { return Said().rfind("No way", 0) == 0; }, 5.0));
}

TEST(ScreenReader, AMoveThatUncoversAHiddenNutNamesItAndSticksAreSaidBottomToTop) {
    // Level 8 hides its colours until each nut first reaches the top.
    Booted game(SavedGame{.level = 8});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const levels::LevelBoard before = m->Board();
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    const levels::Move first = plan.moves[0];
    const levels::BoardStick& source = before.Stick(first.from);
    const size_t left = source.nuts.size() - size_t(before.MoveCount(first.from, first.to));
    ASSERT_GT(left, 0u);
    ASSERT_TRUE(source.nuts[left - 1].hidden);

    // Before the move the stick is said as it shows: its hidden nuts as hidden, its top by colour.
    std::string expected = "Stick " + std::to_string(first.from + 1) + " of " + std::to_string(before.StickCount()) + ": ";
    for (size_t i = 0; i < source.nuts.size(); ++i) {
        const std::string name = source.nuts[i].hidden ? "hidden" : kColour[source.nuts[i].color - 1];
        expected += (i ? ", " : "") + name + (i + 1 == source.nuts.size() ? " on top" : "");
    }
    const int room = before.Height() - int(source.nuts.size());
    expected += room > 0 ? ", room for " + std::to_string(room) : ", full";
    EXPECT_EQ(BoardAnnouncer::StickText(first.from), expected);
    EXPECT_EQ(BoardAnnouncer::StickText(before.StickCount()), "");

    Heard heard;
    Move(*game, first.from, first.to);
    const levels::Nut uncovered = m->Board().Stick(first.from).nuts[left - 1];
    ASSERT_FALSE(uncovered.hidden);
    EXPECT_EQ(heard.lines, std::vector<std::string>{MoveLine(before, first.from, first.to) + ". Stick " +
                                                    std::to_string(first.from + 1) + " reveals " +
                                                    kColour[uncovered.color - 1]});
}

// The key focus is said as it moves: the button's label and that it is a button; a tap says nothing
// of a focus it hides.
TEST(ScreenReader, TheFocusedButtonIsSaidAsTheKeysMoveIt) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    Heard heard;
    auto press = [&](engine::Key key, bool shift = false) {
        game.rt().input().QueueKey({.key = key, .shift = shift});
        game.Frames(2);
    };
    press(engine::Key::Tab);
    press(engine::Key::Tab, true);
    ASSERT_FALSE(heard.lines.empty());
    EXPECT_EQ(heard.lines.back(), "TAP TO START, button") << "Shift+Tab goes back to the main action";
    const size_t said = heard.lines.size();
    press(engine::Key::Tab);
    EXPECT_EQ(heard.lines.size(), said + 1) << "one line for one move of the focus";
}

// The keys on the board say the stick they move to, once for each move of the ring.
TEST(ScreenReader, TheRingedStickIsSaidAsTheKeysMoveIt) {
    Booted game(SavedGame{.level = 3});
    ASSERT_TRUE(StartLevel(*game));
    Heard heard;
    const int sticks = LevelPlayMgr::Instance()->Board().StickCount();
    game->rt().input().QueueKey({.key = engine::Key::Right});
    game->Frames(2);
    ASSERT_FALSE(heard.lines.empty());
    EXPECT_EQ(heard.lines.back(), BoardAnnouncer::StickText(1));
    EXPECT_EQ(heard.lines.back().rfind("Stick 2 of " + std::to_string(sticks) + ": ", 0), 0u) << heard.lines.back();
    const size_t said = heard.lines.size();
    game->rt().input().QueueKey({.key = engine::CharKey('1')});
    game->Frames(2);
    EXPECT_EQ(heard.lines.size(), said + 1);
    EXPECT_EQ(heard.lines.back(), BoardAnnouncer::StickText(0));
}
