// The board and the playing screen's buttons together: a lifted nut is dropped before a button
// acts on the board, and once the level is won its buttons no longer act.
#include "LevelPlayingTest.h"

#include "game/puzzle/BoardSequences.h"
#include "game/puzzle/NutBev.h"

using namespace playing;

namespace {

// Every nut hangs under its stick, resting in its own slot.
std::string NutsOutOfPlace() {
    std::string out;
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    for (size_t i = 0; i < m->listStickBev.size(); ++i) {
        StickBev* s = m->StickAt(int(i));
        for (size_t k = 0; k < s->listNutBev.size(); ++k) {
            NutBev* n = s->listNutBev[k].Get();
            const float y = n->transform().localPosition.y;
            if (n->gameObject()->Parent() != s->gameObject() || n->currPosY != int(k) ||
                std::abs(y - BoardSequences::SlotHeight(n->currPosY)) > 1e-3f)
                out += "stick " + std::to_string(i) + " nut " + std::to_string(k) + " at y " + std::to_string(y) + "; ";
        }
    }
    return out;
}

bool AdOnScreen(GameHarness& game) {
    return game.StepUntil([&] { return game.rt().Find(engine::LocalAdService::kOverlayName) != nullptr; }, 2.0);
}

}  // namespace

TEST(BoardButtons, EveryButtonThatActsOnTheBoardFirstDropsALiftedNut) {
    struct Case {
        const char* button;
        SavedGame save;
        bool moveFirst;  // so that there is a move to undo
        bool ad;         // the button shows an ad first; it is skipped
        const char* close;  // what closes the screen or popup it opened
    };
    const Case cases[] = {
        {"btnRollBack", {.level = 6, .undo = 1}, true, false, nullptr},
        {"btnRollBack", {.level = 6, .undo = 0}, false, false, "UIRoot/UILevelPlaying/Panel/PopupAddItem/Window/btnCloseMoreItem"},
        {"btnAddStick", {.level = 6, .sticks = 1}, false, false, nullptr},
        {"btnHint", {.level = 6, .hints = 1}, false, false, nullptr},
        {"btnHint", {.level = 6, .hints = 0}, false, false, "UIRoot/UILevelPlaying/Panel/PopupAddItem/Window/btnCloseMoreItem"},
        {"btnPause", {.level = 6}, false, false, "UIRoot/UIPause/Panel/btnBack"},
        {"btnRestart", {.level = 6}, false, true, nullptr},
        {"btnSkip", {.level = 6}, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.close ? " then close" : ""));
        Booted game(c.save);
        ASSERT_TRUE(StartLevel(*game));
        if (c.ad) {
            ASSERT_TRUE(AdReady(*game));
        }
        LevelPlayMgr* m = LevelPlayMgr::Instance();
        int lift = 0;
        if (c.moveFirst) {
            levels::SolveResult plan = Plan();
            ASSERT_TRUE(plan.Solvable());
            Move(*game, plan.moves[0].from, plan.moves[0].to);
            game->Seconds(1.0);
            // The stick the undo puts nuts back on: a nut left floating there would be landed on.
            lift = plan.moves[0].from;
        }
        if (m->StickAt(lift)->NutCount() == 0) lift = 1;
        TapStick(*game, lift);
        game->Seconds(0.5);
        ASSERT_EQ(m->currSelectStickIndex, lift);
        ASSERT_FALSE(NutsOutOfPlace().empty()) << "a lifted nut is out of its slot";

        ASSERT_TRUE(ClickOn(*game, c.button));
        EXPECT_EQ(m->currSelectStickIndex, -1);
        if (c.ad) {
            ASSERT_TRUE(AdOnScreen(*game));
            ASSERT_TRUE(game->Click(std::string(engine::LocalAdService::kOverlayName) + "/btnSkip"));
        }
        if (c.close) {
            ASSERT_TRUE(game->Click(c.close));
        }
        game->Seconds(2.0);
        EXPECT_EQ(NutsOutOfPlace(), "");
        EXPECT_EQ(m->currSelectStickIndex, -1);
        // The board still plays on.
        TapStick(*game, lift);
        EXPECT_EQ(m->currSelectStickIndex, lift);
    }
}

TEST(BoardButtons, FromTheWinningMoveToTheNextScreenThePlayingButtonsDoNothing) {
    Booted game(SavedGame{.level = 5, .undo = 3, .sticks = 3});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(AdReady(*game));
    levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    for (size_t i = 0; i + 1 < plan.moves.size(); ++i) Move(*game, plan.moves[i].from, plan.moves[i].to);
    game->Seconds(1.5);
    // The winning move, and at once, with its nuts still flying, every button of the screen.
    TapStick(*game, plan.moves.back().from);
    game->Seconds(0.4);
    TapStick(*game, plan.moves.back().to);
    NormalDataHandler* data = NormalDataHandler::Instance();
    const size_t sticks = LevelPlayMgr::Instance()->listStickBev.size();
    for (const char* b : {"btnPause", "btnRollBack", "btnAddStick", "btnHint", "btnRestart", "btnSkip"}) {
        ASSERT_TRUE(ClickOn(*game, b)) << b;
        EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause")) << b;
        EXPECT_EQ(game->rt().Find(engine::LocalAdService::kOverlayName), nullptr) << b;
    }
    EXPECT_EQ(data->PropUndoCount(), 3);
    EXPECT_EQ(data->PropAddRowCount(), 3);
    EXPECT_EQ(data->PropHintCount(), 3);
    EXPECT_FALSE(LevelPlayMgr::Instance()->HintShown());
    EXPECT_EQ(LevelPlayMgr::Instance()->listStickBev.size(), sticks);
    // Once the sequence has run, the hard stage plays on the same screen with working buttons.
    ASSERT_TRUE(game->StepUntil([] { return NormalDataHandler::Instance()->CurrNormalLevelIsHard && BoardReady(); }, 10.0));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause"));
    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIPause"));
}
