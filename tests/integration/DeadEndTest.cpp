// The dead-end notice over the real board: it speaks only once the search has proven the board lost,
// ahead of the stuck banner, pulses the two props that lead out, goes when the board is winnable
// again, and reports its first showing on a level to analytics.
#include "LevelPlayingTest.h"

#include <deque>
#include <map>
#include <random>
#include <optional>
#include <vector>

#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/BoardSearch.h"

using namespace playing;

namespace {

// Lets the search finish its slices after a move has landed, and the stuck banner rise if it
// came: the notice waits for it.
void LetSearchEnd(GameHarness& game) {
    game.Frames(2);
    ASSERT_TRUE(game.StepUntil([] { return !LevelPlayMgr::Instance()->Search().Searching(); }, 5.0));
    ASSERT_TRUE(game.StepUntil([&] { return !Shown(game, "tfNoMorePossibleMove"); }, 2.0));
    game.Frames(1);
}

// These players have had the one-time add-stick tip, which would stand in the notice's place.
void TipAlreadySeen() { PlayerLocalCacheMgr::instance->SetIsPlayAddStickTip(false); }

// What the notice must say of the board on screen: exactly "lost" when the solver proves it so.
void ExpectNoticeMatchesSolver(GameHarness& game, const std::string& where) {
    const levels::LevelBoard board = LevelPlayMgr::Instance()->Board();
    const bool lost = levels::SolveAny(board).status == levels::SolveStatus::Unsolvable;
    EXPECT_EQ(Shown(game, "tfDeadEnd"), lost) << where << "\n" << board.ToString();
}

int DeadEndEvents(GameHarness& game) {
    int n = 0;
    for (const auto& e : game.Analytics().events) n += e.kind == "design" && e.name == "DeadEnd";
    return n;
}

}  // namespace

TEST(DeadEnd, NoticeComesTwoMovesBeforeTheBoardIsStuckAndNeverWhileItCanBeWon) {
    // Level 13 can be lost in three moves while moves are still left.
    Booted game(SavedGame{.level = 13, .undo = 5});
    ASSERT_TRUE(StartLevel(*game));
    TipAlreadySeen();
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    ASSERT_NE(m->levelData.typelevel(), ConfigPB::Mask);
    const auto route = FindDeadEnd(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
    ASSERT_TRUE(route.has_value());
    ASSERT_FALSE(route->toLost.empty());

    // Every board on the way is checked against the solver: winnable ones never show the notice.
    for (size_t i = 0; i < route->toLost.size(); ++i) {
        Move(*game, route->toLost[i].from, route->toLost[i].to);
        LetSearchEnd(*game);
        ExpectNoticeMatchesSolver(*game, "after move " + std::to_string(i + 1));
    }
    ASSERT_TRUE(Shown(*game, "tfDeadEnd"));
    EXPECT_TRUE(m->CheckCanContinueGame());  // moves are still left: the stuck banner has not come
    EXPECT_FALSE(Shown(*game, "tfNoMorePossibleMove"));
    EXPECT_EQ(TextOf(*game, "tfDeadEnd/Label"), "No way to win from here — undo, or add a stick");
    ASSERT_EQ(DeadEndEvents(*game), 1);
    for (const auto& e : game->Analytics().events)
        if (e.name == "DeadEnd") {
            EXPECT_EQ(e.detail, "13");
        }

    // The props that lead out beat while the notice stands.
    float smallest = 2.0f, largest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        game->Frames(1);
        const float s = Widget(*game, "btnRollBack")->transform().localScale.x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        EXPECT_FLOAT_EQ(Widget(*game, "btnAddStick")->transform().localScale.x, s);
    }
    EXPECT_GT(largest - smallest, 0.05f);

    // Playing on into the stuck board keeps the notice (and the event is not sent twice).
    Move(*game, route->second.from, route->second.to);
    LetSearchEnd(*game);
    ExpectNoticeMatchesSolver(*game, "one move on");
    Move(*game, route->third.from, route->third.to);
    LetSearchEnd(*game);
    EXPECT_FALSE(m->CheckCanContinueGame());
    EXPECT_TRUE(Shown(*game, "tfDeadEnd"));
    EXPECT_EQ(DeadEndEvents(*game), 1);

    // Undoing back to a board that can be won takes the notice away and stills the props.
    for (int undo = 0; undo < 3; ++undo) {
        ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
        game->Seconds(1.5);
        LetSearchEnd(*game);
        ExpectNoticeMatchesSolver(*game, "after undo " + std::to_string(undo + 1));
    }
    EXPECT_FALSE(Shown(*game, "tfDeadEnd"));
    EXPECT_FLOAT_EQ(Widget(*game, "btnRollBack")->transform().localScale.x, 1.0f);
}

TEST(DeadEnd, SaysNothingWhileANutIsStillHidden) {
    // Level 56 hides its colours and can be lost with nuts still grey.
    Booted game(SavedGame{.level = 56, .undo = 5});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    ASSERT_EQ(m->levelData.typelevel(), ConfigPB::Mask);
    const levels::LevelBoard start = m->Board();
    // The first lost board, in breadth-first order, that still hides a nut.
    std::map<std::string, std::pair<std::string, levels::Move>> parent{{start.ToString(), {"", {}}}};
    std::deque<levels::LevelBoard> queue{start};
    std::vector<levels::Move> path;
    while (!queue.empty() && path.empty() && parent.size() < 20000) {
        const levels::LevelBoard b = queue.front();
        queue.pop_front();
        bool hidden = false;
        for (int i = 0; i < b.StickCount(); ++i)
            for (const levels::Nut& n : b.Stick(i).nuts) hidden |= n.hidden;
        if (hidden && !b.IsWon() && levels::SolveAny(b).status == levels::SolveStatus::Unsolvable) {
            for (std::string k = b.ToString(); !parent[k].first.empty(); k = parent[k].first)
                path.insert(path.begin(), parent[k].second);
            break;
        }
        for (const levels::Move& mv : b.LegalMoves()) {
            levels::LevelBoard next = b;
            if (next.Apply(mv.from, mv.to) == 0) continue;
            if (parent.emplace(next.ToString(), std::make_pair(b.ToString(), mv)).second) queue.push_back(next);
        }
    }
    ASSERT_FALSE(path.empty());
    for (const levels::Move& mv : path) {
        Move(*game, mv.from, mv.to);
        LetSearchEnd(*game);
        EXPECT_FALSE(Shown(*game, "tfDeadEnd"));
    }
    EXPECT_EQ(levels::SolveAny(m->Board()).status, levels::SolveStatus::Unsolvable);
    EXPECT_EQ(DeadEndEvents(*game), 0);
}

TEST(DeadEnd, OnTheLargestShippedBoardTheSearchTakesOneSliceAFrameAndEndsLikeTheWholeSearch) {
    // The hard stage of level 500: 14 sticks of 6 nuts in 12 colours.
    Booted game(SavedGame{.level = 500});
    NormalDataHandler::Instance()->CurrNormalLevelIsHard = true;
    LevelPlayMgr::Instance()->LoadLevel(500, true);
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    ASSERT_EQ(m->listStickBev.size(), 14u);
    BoardSearch& search = m->Search();
    TipAlreadySeen();
    // The thinnest slice there is: every frame stops after its first position.
    search.sliceMs = 0.0;
    // Random play loses this board within a few moves; follow it until the search has work to do.
    std::mt19937 rng(5);
    int framesSearching = 0, moves = 0;
    bool sawLoss = false;
    while (moves < 200 && !sawLoss) {
        // Tall sticks take longer to land than one move's usual wait, and the first sticks are built
        // before the last ones.
        ASSERT_TRUE(game->StepUntil([m] {
            for (auto& s : m->listStickBev)
                if (s->bMoving()) return false;
            return true;
        }, 5.0));
        const levels::LevelBoard before = m->Board();
        const std::vector<levels::Move> legal = before.LegalMoves();
        if (legal.empty()) break;
        const levels::Move mv = legal[rng() % legal.size()];
        Move(*game, mv.from, mv.to);
        ++moves;
        ASSERT_NE(m->Board().ToString(), before.ToString()) << "move " << mv.from << ">" << mv.to;
        uint64_t last = search.StatesExplored();
        while (search.Searching()) {
            game->Frames(1);
            ++framesSearching;
            if (!search.Searching()) break;
            ASSERT_LE(search.StatesExplored(), last + 1) << "a frame took more than its slice";
            last = search.StatesExplored();
        }
        ASSERT_TRUE(game->StepUntil([&] { return !Shown(*game, "tfNoMorePossibleMove"); }, 2.0));
        const levels::LevelBoard after = m->Board();
        const bool lost = levels::SolveAny(after, {.maxStates = BoardSearch::kMaxStates}).status ==
                          levels::SolveStatus::Unsolvable;
        EXPECT_EQ(Shown(*game, "tfDeadEnd"), lost) << "after move " << moves << "\n" << after.ToString();
        sawLoss = lost;
    }
    EXPECT_TRUE(sawLoss);
    EXPECT_GT(framesSearching, moves);  // the searches really were spread over frames
}
