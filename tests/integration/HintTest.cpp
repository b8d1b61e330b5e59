// The hint prop over the real board: it shows the first move of a fewest-move win (the source stick
// glowing, an arrow over the target), spends one hint only once shown, ends with the next move, works
// on hidden colours, on a lost board says so and spends nothing, and says when it found nothing.
#include "LevelPlayingTest.h"

#include "engine/render/ParticleSystem.h"
#include "levels/LevelReader.h"
#include "support/SourceDir.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/DeadEndWatch.h"
#include "game/screens/UILevelPlaying.h"

using namespace playing;

namespace {

int Fewest(const levels::LevelBoard& board) {
    const levels::SolveResult r = levels::SolveFewest(board);
    EXPECT_EQ(r.status, levels::SolveStatus::Optimal) << board.ToString();
    return int(r.moves.size());
}

bool Glowing(int stick) {
    StickBev* s = LevelPlayMgr::Instance()->StickAt(stick);
    return s && s->hintGlowEffect && s->hintGlowEffect->gameObject()->ActiveInHierarchy();
}

bool Arrowed(int stick) {
    StickBev* s = LevelPlayMgr::Instance()->StickAt(stick);
    return s && s->goHintArrow && s->goHintArrow->ActiveInHierarchy();
}

// What the board shows of the hint: exactly the source glowing and the target under its arrow.
void ExpectShownOnSticks(const std::optional<levels::Move>& hint) {
    for (int i = 0; i < int(LevelPlayMgr::Instance()->listStickBev.size()); ++i) {
        EXPECT_EQ(Glowing(i), hint && hint->from == i) << "stick " << i;
        EXPECT_EQ(Arrowed(i), hint && hint->to == i) << "stick " << i;
    }
}

bool WaitForHint(GameHarness& game) {
    return game.StepUntil([] { return LevelPlayMgr::Instance()->HintShown().has_value(); }, 2.0);
}

// A shipped normal level's file, read before any game runs.
bool ReadNormalLevel(int id, ConfigPB::LevelData* level, int* height) {
    std::string error;
    return levels::ReadLevelFile(testsupport::SourceDir().string() + "/assets/Assets/GamePlay/DataTable/level/Lv_" +
                                     std::to_string(id) + ".txt",
                                 level, height, &error);
}

// The first normal level, from 5 on (where the props are), whose nuts hide their colour.
int FirstHiddenColourLevelWithProps() {
    ConfigPB::LevelData level;
    int height = 0;
    for (int id = 5; ReadNormalLevel(id, &level, &height); ++id)
        if (level.typelevel() == ConfigPB::Mask) return id;
    return -1;
}

}  // namespace

TEST(Hint, ShowsTheFirstMoveOfAFewestMoveWinSpendsOneAndGoesWithTheNextMove) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    NormalDataHandler* data = NormalDataHandler::Instance();
    ASSERT_EQ(data->PropHintCount(), 3) << "a record from before the hint reads as 3";
    EXPECT_EQ(TextOf(*game, "btnHint/Count/tHint"), "3");
    // One move of the player's own first, so the hint starts from a board in play.
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    game->Seconds(1.0);

    const levels::LevelBoard before = m->Board();
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    ASSERT_TRUE(WaitForHint(*game));
    const levels::Move hint = *m->HintShown();
    levels::LevelBoard after = before;
    ASSERT_GT(after.Apply(hint.from, hint.to), 0) << "the hinted move is refused";
    EXPECT_EQ(Fewest(after), Fewest(before) - 1) << "the hint is not the first move of a fewest-move win";
    EXPECT_EQ(m->DeadEnd().HintMovesLeft(), Fewest(after));
    ExpectShownOnSticks(hint);
    EXPECT_EQ(data->PropHintCount(), 2);
    EXPECT_EQ(TextOf(*game, "btnHint/Count/tHint"), "2");

    // The hint stands while the player looks, and a second tap on the button spends nothing.
    game->Seconds(2.0);
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    game->Seconds(0.5);
    EXPECT_EQ(m->HintShown(), hint);
    EXPECT_EQ(data->PropHintCount(), 2);

    // Lifting a nut is no move: the hint stays. Any move ends it, the hinted one or another.
    TapStick(*game, hint.from);
    EXPECT_EQ(m->HintShown(), hint);
    TapStick(*game, hint.from);
    levels::Move other = hint;
    for (const levels::Move& mv : m->Board().LegalMoves())
        if (!(mv == hint)) other = mv;
    Move(*game, other.from, other.to);
    EXPECT_FALSE(m->HintShown());
    ExpectShownOnSticks(std::nullopt);
    EXPECT_EQ(data->PropHintCount(), 2);
}

TEST(Hint, OnAHiddenColourBoardUsesTheColoursTheFileHides) {
    const int level = FirstHiddenColourLevelWithProps();
    ASSERT_GT(level, 0) << "no hidden-colour level from level 5 on";
    Booted game(SavedGame{.level = level});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    ASSERT_TRUE(m->Board().AnyHidden());
    const levels::LevelBoard before = m->Board();
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    ASSERT_TRUE(WaitForHint(*game));
    levels::LevelBoard after = before;
    ASSERT_GT(after.Apply(m->HintShown()->from, m->HintShown()->to), 0);
    EXPECT_EQ(Fewest(after), Fewest(before) - 1);
    EXPECT_EQ(NormalDataHandler::Instance()->PropHintCount(), 2);
}

TEST(Hint, OnABoardThatCannotBeWonSaysSoPointsAtUndoAndSpendsNothing) {
    // The first level from 6 on whose board can be lost while moves are left.
    std::optional<DeadEndRoute> route;
    int level = 6;
    for (; level < 40 && !route; ++level) {
        ConfigPB::LevelData data;
        int height = 0;
        if (!ReadNormalLevel(level, &data, &height)) break;
        if (data.typelevel() == ConfigPB::Mask) continue;
        route = FindDeadEnd(levels::LevelBoard::FromLevel(data, height));
        if (route) break;
    }
    ASSERT_TRUE(route.has_value()) << "no level to lose";
    Booted game(SavedGame{.level = level, .undo = 2});
    ASSERT_TRUE(StartLevel(*game));
    PlayerLocalCacheMgr::instance->SetIsPlayAddStickTip(false);
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    // Asked right after the last move lands: from the watch's proof, or from its own search.
    for (const levels::Move& mv : route->toLost) Move(*game, mv.from, mv.to);
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    ASSERT_TRUE(game->StepUntil([m] { return m->DeadEnd().Hint() != DeadEndWatch::HintState::Searching; }, 3.0));
    EXPECT_EQ(m->DeadEnd().Hint(), DeadEndWatch::HintState::DeadEnd);
    game->Frames(2);
    EXPECT_TRUE(Shown(*game, "tfDeadEnd"));
    EXPECT_EQ(TextOf(*game, "tfDeadEnd/Label"), "No way to win from here — undo, or add a stick");
    EXPECT_FALSE(m->HintShown());
    ExpectShownOnSticks(std::nullopt);
    EXPECT_EQ(NormalDataHandler::Instance()->PropHintCount(), 3);
    // The undo button beats while the notice stands.
    float largest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        game->Frames(1);
        largest = std::max(largest, Widget(*game, "btnRollBack")->transform().localScale.x);
    }
    EXPECT_GT(largest, 1.05f);
    // Asked again, it answers the same and still spends nothing.
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    game->Frames(3);
    EXPECT_EQ(NormalDataHandler::Instance()->PropHintCount(), 3);
    EXPECT_FALSE(m->HintShown());
}

TEST(Hint, WhenTheSearchRunsOutOfBudgetItSaysSoAndSpendsNothing) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    m->DeadEnd().maxStates = 2;  // no board of a level is settled within two positions
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    ASSERT_GT(plan.moves.size(), 2u);
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    game->Seconds(1.0);
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    ASSERT_TRUE(game->StepUntil([m] { return m->DeadEnd().Hint() != DeadEndWatch::HintState::Searching; }, 2.0));
    EXPECT_EQ(m->DeadEnd().Hint(), DeadEndWatch::HintState::NotFound);
    game->Frames(2);
    EXPECT_TRUE(Shown(*game, "tfPopupStartLevel"));
    EXPECT_EQ(TextOf(*game, "tfPopupStartLevel/Label"), "No hint found for this board");
    EXPECT_FALSE(Shown(*game, "tfDeadEnd")) << "a spent budget proves nothing";
    EXPECT_FALSE(m->HintShown());
    ExpectShownOnSticks(std::nullopt);
    EXPECT_EQ(NormalDataHandler::Instance()->PropHintCount(), 3);
}
