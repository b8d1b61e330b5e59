// The playing screen over the real board: what each level shows, the victory sequence into the
// hard stage and out to the level-complete screen, skip and restart behind ads, the prop popup,
// the no-move banner and its one-time hint, the ad-reward offer.
#include "LevelPlayingTest.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/config/DTLevelAdReward.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/screens/UILevelPlaying.h"
#include "game/screens/UIMain.h"
#include "game/screens/UISpecialLevelTip.h"
#include "game/screens/UITopDiamond.h"

using namespace playing;

namespace {

// Records when the board posts its win, on the game clock.
struct WinWatch : IEventHandle {
    // Zero means nothing to clear: the destructor only calls ClearUpEventHandle once
    // SetEventHandlerIndex has stored another value.
    int32_t index = 0;
    // Parallel to `skipped`: each win event appends one entry to both, so entry i of each
    // describes the same win.
    std::vector<double> at;
    std::vector<bool> skipped;
    // Not owned. Declare the watch after the game in a test, so that it is destroyed, and
    // unregistered, first.
    GameHarness* game;
    // The handler captures `this`, so a registered watch has to stay at one address: a copy or a
    // move would leave the handler writing to the old object.
    explicit WinWatch(GameHarness& g) : game(&g) {
        GpEvtSystem::Register<LevelPlayMgr::LevelWinEvent>(GpEventMgr::Instance(), this, [this](EventArgsBase* e) {
            at.push_back(game->rt().time().GameTime());
            // The cast relies on the handler being registered for LevelWinEvent alone.
            skipped.push_back(static_cast<LevelPlayMgr::LevelWinEvent*>(e)->bSkip);
        });
    }
    ~WinWatch() override {
        if (index) GpEvtSystem::ClearUpEventHandle(this);
    }
    int32_t EventHandlerIndex() const override { return index; }
    void SetEventHandlerIndex(int32_t v) override { index = v; }
};

// Looks the screen up anew on each call, so comparing two results tells whether a screen was kept
// or replaced.
UILevelPlaying* Screen() { return UIMgr::Instance()->FindUI<UILevelPlaying>(); }

// Game time from the win until the victory panel shows.
double VictoryPanelDelay(GameHarness& game, const WinWatch& watch) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a double.
    EXPECT_TRUE(game.StepUntil([&] { return Shown(game, "Victory/panelVictoryStep"); }, 6.0));
    // Measured from the latest win, so a test with several wins gets the last one. With no win
    // recorded, -1 makes the caller's EXPECT_NEAR fail instead of reading back() of an empty
    // vector.
    return watch.at.empty() ? -1.0 : game.rt().time().GameTime() - watch.at.back();
}


}  // namespace

// Boots a separate game for each level around the two thresholds: the guide stops after level 2,
// and the prop buttons start at level 5. Levels 3 and 4 have neither.
TEST(LevelPlaying, EarlyLevelsHidePropsAndSkipAndTheFirstTwoOpenTheGuide) {
    struct Case {
        int level;
        bool props;
        bool guide;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, false, true}, Case{3, false, false}, Case{4, false, false},
                          Case{5, true, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Booted game(SavedGame{.level = c.level});
        ASSERT_TRUE(StartLevel(*game));
        // One flag covers all five buttons, since skip and restart appear together with the three
        // props. The pause button is checked apart because it shows on every level.
        for (const char* b : {"btnSkip", "btnRollBack", "btnAddStick", "btnHint", "btnRestart"})
            EXPECT_EQ(Shown(*game, b), c.props) << b;
        EXPECT_EQ(UIMgr::Instance()->IsShow("UIGuide"), c.guide);
        EXPECT_EQ(TextOf(*game, "tLevel"), "LEVEL " + std::to_string(c.level));
        EXPECT_EQ(Shown(*game, "step"), c.level > 4);
        EXPECT_TRUE(Shown(*game, "btnPause"));
    }
}

// Follows one level through two wins. The first leads to the hard stage with the level number
// unchanged; the second closes the playing screen and moves the saved level on to 6.
TEST(LevelPlaying, LevelFivePlaysItsFirstStageIntoTheHardStageOnTheSameScreenThenCompletes) {
    Booted game(SavedGame{.level = 5});
    ASSERT_TRUE(StartLevel(*game));
    // Kept for its address only: it is compared with a later lookup to tell that the hard stage
    // did not open a new screen.
    UILevelPlaying* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf(*game, "tLevel"), "LEVEL 5");
    // The expected vectors below follow this order. {true, false, true, false} reads as stage 1
    // current and stage 2 still to come; {false, true, false, true} as stage 1 done and stage 2
    // current.
    const std::vector<std::string> marks = {"step/Stage1Now", "step/Stage1Done", "step/Stage2Later", "step/Stage2Now"};
    auto markers = [&] {
        std::vector<bool> v;
        for (auto& m : marks) v.push_back(Shown(*game, m));
        return v;
    };
    EXPECT_EQ(markers(), (std::vector<bool>{true, false, true, false}));

    // Has to exist before the board is played, or the win would go unrecorded.
    WinWatch watch(*game);
    ASSERT_TRUE(PlayToWin(*game));
    // An ASSERT, since at[0] and skipped[0] are read right after it.
    ASSERT_EQ(watch.at.size(), 1u);
    EXPECT_FALSE(watch.skipped[0]);
    // 1 s before the effect, 1.2 s more before the panel.
    engine::GameObject* fxObject = game->rt().Find("UIRoot/UILevelPlaying/fxHard");
    ASSERT_NE(fxObject, nullptr);
    auto* fx = fxObject->GetComponent<engine::ParticleSystem>();
    auto until = [&](double t) { return game->StepUntil([&] { return game->rt().time().GameTime() >= t; }, 5.0); };
    // The next two samples only mean something if the clock has not passed them yet. Were play to
    // return later than 0.9 s after the win, the effect might already be running at the 0.95 s
    // check.
    ASSERT_LT(game->rt().time().GameTime(), watch.at[0] + 0.9) << "the plan's last move took too long to land";
    // Sampling at 0.95 s and 1.05 s brackets the effect's start at 1 s without depending on the
    // exact frame.
    until(watch.at[0] + 0.95);
    EXPECT_FALSE(fx->IsPlaying());
    until(watch.at[0] + 1.05);
    EXPECT_TRUE(fx->IsPlaying());
    // The two waits add up: 1.0 + 1.2 = 2.2 s from the win.
    EXPECT_NEAR(VictoryPanelDelay(*game, watch), 2.2, 0.05);
    EXPECT_TRUE(game->StepUntil([&] { return !Shown(*game, "Victory/panelVictoryStep"); }, 3.0));
    ASSERT_TRUE(game->StepUntil(BoardReady, 10.0));
    EXPECT_EQ(Screen(), screen) << "the hard stage plays on the same screen";
    EXPECT_TRUE(NormalDataHandler::Instance()->CurrNormalLevelIsHard);
    EXPECT_EQ(TextOf(*game, "tLevel"), "LEVEL 5");
    EXPECT_EQ(markers(), (std::vector<bool>{false, true, false, true}));
    EXPECT_FALSE(LevelPlayMgr::Instance()->bWaitPlay);

    // The same watch stays registered across both stages, so this win becomes its second entry.
    ASSERT_TRUE(PlayToWin(*game));
    ASSERT_EQ(watch.at.size(), 2u);
    EXPECT_TRUE(game->StepUntil([] { return !UIMgr::Instance()->IsShow("UILevelPlaying"); }, 6.0));
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 6);
    // Needs the level-complete screen's template and class in the game.
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UILevelComplete"));
}

// A skip drops the 1 s wait that comes before the effect after a played win, leaving 1.2 s of the
// usual 2.2 s. It still leads into the hard stage, just as a played win does.
TEST(LevelPlaying, SkipBehindAWatchedAdWinsAtOnceAndLeavesOutTheFirstWait) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    // The ad has to be loaded before the click on the button that needs it; the other ad tests
    // keep the same order.
    ASSERT_TRUE(AdReady(*game));
    WinWatch watch(*game);
    ASSERT_TRUE(ClickOn(*game, "btnSkip"));
    EXPECT_TRUE(watch.at.empty()) << "no win before the ad is watched";
    ASSERT_TRUE(WatchAd(*game));
    ASSERT_EQ(watch.at.size(), 1u);
    EXPECT_TRUE(watch.skipped[0]);
    EXPECT_NEAR(VictoryPanelDelay(*game, watch), 1.2, 0.05);
    ASSERT_TRUE(game->StepUntil(BoardReady, 10.0));
    EXPECT_TRUE(NormalDataHandler::Instance()->CurrNormalLevelIsHard);
}

TEST(LevelPlaying, SkippedAdDoesNotSkip) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(AdReady(*game));
    WinWatch watch(*game);
    ASSERT_TRUE(ClickOn(*game, "btnSkip"));
    // This is the ad overlay's own skip button, which abandons the ad. It shares its name with the
    // playing screen's button, hence the full path.
    ASSERT_TRUE(game->Click(std::string(engine::LocalAdService::kOverlayName) + "/btnSkip"));
    // Leaves time for a late win to arrive, so that an empty list means no win rather than one
    // still on its way.
    game->Seconds(2.0);
    EXPECT_TRUE(watch.at.empty());
    EXPECT_TRUE(BoardReady());
}

TEST(LevelPlaying, RestartBehindAnAdRebuildsTheBoardWithAnEmptyUndoHistory) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    // A copy rather than a reference, so the rebuilt board is compared with the data as it was
    // before the restart.
    const ConfigPB::LevelData level = LevelPlayMgr::Instance()->levelData;
    levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    // One move gives the undo history an entry; without it, the empty history after the restart
    // would say nothing.
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    ASSERT_EQ(LevelPlayMgr::Instance()->nutMoveRecords.size(), 1u);
    // The Ref reads as null once its stick is destroyed, which tells a rebuilt board from one
    // whose nuts were merely put back.
    engine::Ref<StickBev> oldFirst(LevelPlayMgr::Instance()->StickAt(0));

    ASSERT_TRUE(AdReady(*game));
    ASSERT_TRUE(ClickOn(*game, "btnRestart"));
    EXPECT_EQ(LevelPlayMgr::Instance()->nutMoveRecords.size(), 1u) << "nothing before the ad is watched";
    ASSERT_TRUE(WatchAd(*game));
    ASSERT_TRUE(game->StepUntil(BoardReady, 10.0));
    EXPECT_TRUE(LevelPlayMgr::Instance()->nutMoveRecords.empty());
    EXPECT_FALSE(oldFirst.Get()) << "the old sticks are gone";
    // Checked first because the loop below indexes the sticks by the level data's count.
    ASSERT_EQ(int(LevelPlayMgr::Instance()->listStickBev.size()), level.data_size());
    for (int i = 0; i < level.data_size(); ++i) {
        int nuts = 0;
        // A zero in the level data is an empty place, so only the other values count as nuts.
        for (int c : level.data(i).stick()) nuts += c != 0;
        EXPECT_EQ(LevelPlayMgr::Instance()->StickAt(i)->NutCount(), nuts) << "stick " << i;
    }
}

// Walks each prop through the same purchases. Gems go 299 - 150 = 149, one short of a second
// purchase, then 149 + 20 = 169 after the store's ad. The prop goes 0 + 7 = 7 by gems, then 7 + 5
// = 12 by the popup's ad.
TEST(LevelPlaying, PropPopupSellsSevenForOneHundredFiftyGemsAndFiveForAnAdAndPausesTheBoard) {
    struct Case {
        const char* button;
        const char* item;   // the popup's icons: imageItem<item> and imageItem<item>2
        const char* badge;  // the get-more badge on the button
        const char* countText;
        // A member pointer lets one test body read whichever counter belongs to the row.
        int32_t (NormalDataHandler::*count)() const;
    };
    const Case cases[] = {
        {"btnRollBack", "RollBack", "btnRollBack/tfRollAdd", "btnRollBack/Count/tRollBack", &NormalDataHandler::PropUndoCount},
        {"btnAddStick", "AddStick", "btnAddStick/tfStickAdd", "btnAddStick/Count/tAddStick",
         &NormalDataHandler::PropAddRowCount},
        {"btnHint", "Hint", "btnHint/tfHintAdd", "btnHint/Count/tHint", &NormalDataHandler::PropHintCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The props start at zero so that a button opens the popup instead of spending one.
        Booted game(SavedGame{.level = 6, .gold = 299, .undo = 0, .sticks = 0, .hints = 0});
        ASSERT_TRUE(StartLevel(*game));
        NormalDataHandler* data = NormalDataHandler::Instance();
        auto count = [&] { return (data->*c.count)(); };
        EXPECT_TRUE(Shown(*game, c.badge));
        const size_t sticksBefore = LevelPlayMgr::Instance()->listStickBev.size();

        ASSERT_TRUE(ClickOn(*game, c.button));
        ASSERT_TRUE(Shown(*game, "PopupAddItem"));
        for (const Case& each : cases) {
            // Compares addresses, so both loops must take the rows by reference; a copied row
            // would never match.
            const bool mine = &each == &c;
            EXPECT_EQ(Shown(*game, std::string("PopupAddItem/Window/imageItem") + each.item), mine) << each.item;
            EXPECT_EQ(Shown(*game, std::string("PopupAddItem/Window/btnWatchAdsItem/imageItem") + each.item + "2"), mine)
                << each.item;
        }
        ASSERT_TRUE(Shown(*game, "topDiamondUI"));
        EXPECT_EQ(TextOf(*game, "topDiamondUI/tDiamond"), "299");
        EXPECT_EQ(LevelPlayMgr::Instance()->listStickBev.size(), sticksBefore) << "no stick without one to spend";
        EXPECT_FALSE(LevelPlayMgr::Instance()->HintShown()) << "no hint without one to spend";

        ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/btnBuyItem"));
        EXPECT_EQ(data->GoldCount(), 149);
        EXPECT_EQ(count(), 7);
        EXPECT_EQ(TextOf(*game, c.countText), "7");
        EXPECT_FALSE(Shown(*game, c.badge));
        EXPECT_EQ(TextOf(*game, "topDiamondUI/tDiamond"), "149");
        // A second click with too few gems must leave both the gems and the prop count as they
        // were.
        ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/btnBuyItem"));
        EXPECT_EQ(data->GoldCount(), 149) << "149 gems buy nothing";
        EXPECT_EQ(count(), 7);
        // ... and lead to the store over the popup, as the shop's random unlock does; what an ad
        // there pays shows in the popup's counter once the store closes.
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIStore"));
        EXPECT_GT(UIMgr::Instance()->SortingOrderOf("UIStore"), UIMgr::Instance()->SortingOrderOf("UILevelPlaying"));
        ASSERT_TRUE(AdReady(*game));
        ASSERT_TRUE(game->Click("UIRoot/UIStore/Panel/btnWatch"));
        ASSERT_TRUE(WatchAd(*game));
        EXPECT_EQ(data->GoldCount(), 169);
        ASSERT_TRUE(game->Click("UIRoot/UIStore/Panel/btnClose"));
        EXPECT_FALSE(UIMgr::Instance()->IsShow("UIStore"));
        EXPECT_TRUE(Shown(*game, "PopupAddItem"));
        EXPECT_TRUE(LevelPlayMgr::Instance()->bPause);
        EXPECT_EQ(TextOf(*game, "topDiamondUI/tDiamond"), "169");
        // The store's ad pays gems only, so the prop count stays at 7.
        EXPECT_EQ(count(), 7);

        ASSERT_TRUE(AdReady(*game));
        ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/btnWatchAdsItem"));
        ASSERT_TRUE(WatchAd(*game));
        EXPECT_EQ(count(), 12);
        EXPECT_TRUE(Shown(*game, "PopupAddItem")) << "the popup stays for more";
        EXPECT_TRUE(LevelPlayMgr::Instance()->bPause);

        // The board under the popup takes no taps (one on the backdrop closes the popup as well).
        TapStick(*game, 0);
        // -1 means no stick is selected.
        EXPECT_EQ(LevelPlayMgr::Instance()->currSelectStickIndex, -1);
        // The tap above may have landed on the backdrop and closed the popup already; the close
        // button is clicked only if it is still up.
        if (Shown(*game, "PopupAddItem")) {
            ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/btnCloseMoreItem"));
        }
        EXPECT_FALSE(Shown(*game, "PopupAddItem"));
        EXPECT_FALSE(Shown(*game, "topDiamondUI"));
        EXPECT_FALSE(LevelPlayMgr::Instance()->bPause);
        // The same tap as the one ignored under the popup, so the only difference is that the
        // popup is gone.
        TapStick(*game, 0);
        EXPECT_EQ(LevelPlayMgr::Instance()->currSelectStickIndex, 0) << "the board takes taps again";
    }
}

TEST(LevelPlaying, PopupBackdropClosesItAndTheWindowDoesNot) {
    // No undo in stock, so the undo button opens the popup.
    Booted game(SavedGame{.level = 6, .undo = 0});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/Title"));
    EXPECT_TRUE(Shown(*game, "PopupAddItem"));
    // A tap near the top of the screen lands on the backdrop only.
    game->rt().input().QueueTap(glm::vec2(540.0f, 1700.0f));
    game->Frames(3);
    EXPECT_FALSE(Shown(*game, "PopupAddItem"));
    EXPECT_FALSE(LevelPlayMgr::Instance()->bPause);
}

TEST(LevelPlaying, UndoAndExtraStickSpendTheirPropsThroughTheButtons) {
    // Two undos and one extra stick cover both outcomes: the undo count falls to 1 and stays
    // usable, while the stick count falls to 0 and brings its get-more badge back.
    Booted game(SavedGame{.level = 6, .undo = 2, .sticks = 1});
    ASSERT_TRUE(StartLevel(*game));
    levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    game->Seconds(1.0);
    EXPECT_TRUE(LevelPlayMgr::Instance()->nutMoveRecords.empty());
    EXPECT_EQ(NormalDataHandler::Instance()->PropUndoCount(), 1);
    EXPECT_EQ(TextOf(*game, "btnRollBack/Count/tRollBack"), "1");

    const size_t before = LevelPlayMgr::Instance()->listStickBev.size();
    ASSERT_TRUE(ClickOn(*game, "btnAddStick"));
    game->Seconds(1.0);
    EXPECT_EQ(LevelPlayMgr::Instance()->listStickBev.size(), before + 1);
    EXPECT_EQ(NormalDataHandler::Instance()->PropAddRowCount(), 0);
    EXPECT_TRUE(Shown(*game, "btnAddStick/tfStickAdd"));
}

TEST(LevelPlaying, StuckBoardShowsItsMessagesOneAtATimeTheHintOnlyTheFirstTimeAndNoneOnceAPropFreesIt) {
    // Level 19 can be blocked in one move, and that board is lost too.
    Booted game(SavedGame{.level = 19, .undo = 5, .sticks = 1});
    ASSERT_TRUE(StartLevel(*game));
    std::vector<levels::Move> path;
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    // Searches the board model for moves that end in a stuck position, and writes them to `path`
    // for replay on the real board.
    ASSERT_TRUE(FindStuck(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight), path));
    ASSERT_FALSE(path.empty());
    // A precondition: the save must not have shown the hint yet, or the first stuck board would
    // not lead to it.
    ASSERT_TRUE(PlayerLocalCacheMgr::instance->IsPlayAddStickTip());
    const char* messages[] = {"tfNoMorePossibleMove", "tfAddStickTip", "tfDeadEnd"};
    // Steps `seconds` a frame at a time; the messages shown on each frame, none ever beside another.
    auto watch = [&](double seconds) {
        std::vector<std::string> seen;
        // Counts 60 frames to a second, so watch(2.0) looks at 120 frames one by one.
        for (int f = 0; f < int(seconds * 60); ++f) {
            game->Frames(1);
            int shown = 0;
            for (const char* msg : messages)
                if (Shown(*game, msg)) {
                    ++shown;
                    // Repeats of the same message are folded together, so the result is the order
                    // of appearance and not a list of frames. A message that vanished and came
                    // back with no other in between would still count once.
                    if (seen.empty() || seen.back() != msg) seen.push_back(msg);
                }
            EXPECT_LE(shown, 1) << "two messages at once, frame " << f;
        }
        return seen;
    };

    // Plays all but the last move. The last one is tapped by hand below, so that the wait for the
    // banner starts straight after it.
    for (size_t i = 0; i + 1 < path.size(); ++i) Move(*game, path[i].from, path[i].to);
    EXPECT_FALSE(Shown(*game, "tfNoMorePossibleMove"));
    TapStick(*game, path.back().from);
    TapStick(*game, path.back().to);
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "tfNoMorePossibleMove"); }, 5.0));
    // The banner rises 100 units over a second and goes; then the first stuck board's hint stands.
    auto* banner = Widget(*game, "tfNoMorePossibleMove")->GetComponent<engine::RectTransform>();
    game->Seconds(0.5);
    // Halfway through its rise the banner should be clearly off its start and not yet at its end;
    // the wide bounds leave the shape of the motion open.
    EXPECT_GT(banner->anchoredPosition.y, 20.0f);
    EXPECT_LT(banner->anchoredPosition.y, 100.0f);
    EXPECT_EQ(watch(2.0), (std::vector<std::string>{"tfNoMorePossibleMove", "tfAddStickTip"}));
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsPlayAddStickTip());

    // An undo takes the hint away; getting stuck again shows the banner, then the proven loss.
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    // An empty list is the point here: neither the hint nor any other message may linger or turn
    // up in 1.5 s on a winnable board.
    EXPECT_EQ(watch(1.5), std::vector<std::string>{}) << "nothing after the board can be won again";
    TapStick(*game, path.back().from);
    TapStick(*game, path.back().to);
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "tfNoMorePossibleMove"); }, 5.0));
    // The same blocked position as before, but the one-time hint is now spent, so the dead-end
    // message takes its place after the banner.
    EXPECT_EQ(watch(2.0), (std::vector<std::string>{"tfNoMorePossibleMove", "tfDeadEnd"}));

    // Stuck again with the banner still rising: the extra stick takes it away at once, for good.
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    game->Seconds(1.5);
    TapStick(*game, path.back().from);
    TapStick(*game, path.back().to);
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "tfNoMorePossibleMove"); }, 5.0));
    ASSERT_TRUE(ClickOn(*game, "btnAddStick"));
    // Longer than the 2 s in which the earlier rounds showed their follow-up message, so one that
    // was merely delayed would be caught too.
    EXPECT_EQ(watch(3.0), std::vector<std::string>{}) << "the extra stick freed the board";

    // The flag outlives the process.
    game->Seconds(0.5);
    // Copied before Quit, so that the second harness can boot on the same saved data.
    const std::filesystem::path dir = game->DataDir();
    game->Quit();
    GameHarness again(dir);
    ASSERT_TRUE(again.BootToMainScreen());
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsPlayAddStickTip());
}

// Checks the 15 s cycle twice, once for an offer left alone and once for one taken, and that the
// reward paid is the one that was offered.
TEST(LevelPlaying, AdRewardOfferIsRedrawnEveryFifteenSecondsAndPaysWhenTaken) {
    Booted game(SavedGame{.level = 6, .gold = 10, .undo = 1, .sticks = 1});
    ASSERT_TRUE(StartLevel(*game));
    UILevelPlaying* screen = Screen();
    ASSERT_TRUE(Shown(*game, "btnReward"));
    auto kindShown = [&] {
        int n = 0;
        // Adds up the visible icons; exactly one of the three may show, whichever kind was drawn.
        for (const char* k : {"tfRewardGem", "tfRewardUndo", "tfRewardStick"}) n += Shown(*game, std::string("btnReward/") + k);
        return n;
    };
    EXPECT_EQ(kindShown(), 1);
    const double drawn = screen->lastRefreshAdRewardTime;
    // Hidden for one frame once 15 s are up, back on the next with a fresh draw.
    ASSERT_TRUE(game->StepUntil([&] { return !Shown(*game, "btnReward"); }, 16.0));
    EXPECT_NEAR(game->rt().time().GameTime() - drawn, 15.0, 0.05);
    game->Frames(1);
    EXPECT_TRUE(Shown(*game, "btnReward"));
    // A later draw time shows that the offer was really drawn again and not just hidden and shown;
    // 14.9 leaves room for frame rounding.
    EXPECT_GT(screen->lastRefreshAdRewardTime, drawn + 14.9);
    EXPECT_EQ(kindShown(), 1);
    EXPECT_EQ(TextOf(*game, "btnReward/textReward"), std::to_string(screen->adRewardCount));

    ASSERT_TRUE(AdReady(*game));
    NormalDataHandler* d = NormalDataHandler::Instance();
    // Read before the click, because the next draw overwrites both fields on the screen.
    const int type = screen->adRewardType, amount = screen->adRewardCount;
    // The order must match the reward type's numbers: 0 undo, 1 extra stick, 2 gems. The loop
    // below compares the index with the type, so with type 2 only the gems may rise, by `amount`,
    // and the other two must stay equal.
    const int before[3] = {d->PropUndoCount(), d->PropAddRowCount(), d->GoldCount()};
    ASSERT_TRUE(ClickOn(*game, "btnReward"));
    EXPECT_FALSE(Shown(*game, "btnReward"));
    const double taken = game->rt().time().GameTime();
    ASSERT_TRUE(WatchAd(*game));
    const int after[3] = {d->PropUndoCount(), d->PropAddRowCount(), d->GoldCount()};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(after[k], before[k] + (k == type ? amount : 0)) << "kind " << k;
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "btnReward"); }, 16.0));
    // The next offer is timed from the moment this one was taken, not from when it was drawn.
    EXPECT_NEAR(game->rt().time().GameTime() - taken, 15.0, 0.1);
}

// Special levels keep their own counter: the win moves it on by one and leaves the normal level at
// 7. One win is enough, with no hard stage in between.
TEST(LevelPlaying, SpecialLevelShowsSpecialWithoutStepMarkerAndItsWinCompletesTheLevel) {
    Booted game(SavedGame{.level = 7});
    // The main screen is closed first, as this level is entered through the tip's play button.
    UIMgr::Instance()->CloseUI<UIMain>(true);
    ASSERT_NE(UIMgr::Instance()->OpenUI<UISpecialLevelTip>(nullptr), nullptr);
    game->Frames(30);
    ASSERT_TRUE(game->Click("UIRoot/UISpecialLevelTip/Panel/btnPlay"));
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_EQ(TextOf(*game, "tLevel"), "SPECIAL");
    EXPECT_FALSE(Shown(*game, "step"));
    EXPECT_TRUE(Shown(*game, "btnSkip"));
    // Read before the win so the check needs no fixed special-level number.
    const int special = NormalDataHandler::Instance()->CurrSpecialLevelId();
    ASSERT_TRUE(PlayToWin(*game));
    EXPECT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 6.0));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UILevelPlaying"));
    EXPECT_EQ(NormalDataHandler::Instance()->CurrSpecialLevelId(), special + 1);
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 7);
}

TEST(LevelPlaying, BoardOfEightSticksShowsItsStartTipForItsTime) {
    struct Case {
        int level;
        const char* tip;  // null: none
    };
    // 33 is the first level of eight sticks; 31 has fewer.
    for (const Case c : {Case{33, "BIG BOARD!"}, Case{31, nullptr}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Booted game(SavedGame{.level = c.level});
        // Guards the test's own premise: if the level data changes, this fails with a clear
        // message instead of a puzzling tip mismatch.
        const bool large = LevelPlayMgr::Instance()->levelData.data_size() >= 8;
        ASSERT_EQ(large, c.level == 33) << "level 33 has 8 sticks, level 31 fewer";
        // Clicks start directly and takes the time at once, because the tip's 2.375 s run from the
        // opening of the screen and not from when the board is ready.
        ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnTapToStart"));
        const double opened = game->rt().time().GameTime();
        EXPECT_EQ(Shown(*game, "tfPopupStartLevel"), c.tip != nullptr);
        // With no tip expected there is nothing to time, so level 31 ends here.
        if (!c.tip) continue;
        EXPECT_EQ(TextOf(*game, "tfPopupStartLevel/Label"), c.tip);
        ASSERT_TRUE(game->StepUntil([&] { return !Shown(*game, "tfPopupStartLevel"); }, 4.0));
        EXPECT_NEAR(game->rt().time().GameTime() - opened, 2.375, 0.06);
    }
}

// The hidden-colour tip explains a rule to try on the board: it stays while the nuts drop in and
// then until the first lift, or for 4 s of a playable board.
TEST(LevelPlaying, FirstHiddenColourBoardKeepsItsTipUntilTheFirstLiftOrFourSecondsOfPlay) {
    for (bool lift : {false, true}) {
        SCOPED_TRACE(lift ? "lifted" : "left alone");
        Booted game(SavedGame{.level = 8});  // the first level whose nuts hide their colour
        ASSERT_EQ(LevelPlayMgr::Instance()->levelData.typelevel(), ConfigPB::Mask);
        ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnTapToStart"));
        EXPECT_EQ(TextOf(*game, "tfPopupStartLevel/Label"), "Some nuts hide their colour until they are uncovered");
        ASSERT_TRUE(game->StepUntil([] { return BoardReady(); }, 6.0));
        // The 4 s count from here, not from the opening, so the time the nuts take to drop in does
        // not shorten the tip.
        const double playable = game->rt().time().GameTime();
        EXPECT_TRUE(Shown(*game, "tfPopupStartLevel")) << "still up when the board becomes playable";
        if (lift) {
            // One second is well inside the 4 s, so when the tip goes after the tap, the lift must
            // have ended it and not the timer.
            game->Seconds(1.0);
            ASSERT_TRUE(Shown(*game, "tfPopupStartLevel"));
            TapStick(*game, 0);
            game->Frames(2);
            EXPECT_FALSE(Shown(*game, "tfPopupStartLevel")) << "the first lift ends it";
            continue;
        }
        ASSERT_TRUE(game->StepUntil([&] { return !Shown(*game, "tfPopupStartLevel"); }, 6.0));
        EXPECT_NEAR(game->rt().time().GameTime() - playable, 4.0, 0.05);
    }
}

TEST(LevelPlaying, AdRewardTypeWithoutAmountsKeepsTheOfferAwayAndSaysWhy) {
    Booted game(SavedGame{.level = 6});
    // Empties the amounts of all three reward types before the level starts, so that whichever
    // type the first draw picks has nothing to offer.
    for (int t = 0; t < 3; ++t)
        if (auto* row = DTLevelAdReward::Instance()->dicLevelAdRewards.Find(ConfigPB::AdRewardType(t))) row->clear_addrewardcount();
    engine::LogCapture log;
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_FALSE(Shown(*game, "btnReward"));
    EXPECT_TRUE(log.ContainsText("no ad-reward amounts"));
    // Drops the first draw's message, so the count below covers only what follows.
    log.Clear();
    // Sixteen seconds span exactly one redraw, due at 15 s, which is why a single error is
    // expected; an attempt on each frame would log hundreds.
    game->Seconds(16.0);
    EXPECT_FALSE(Shown(*game, "btnReward"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "one line per draw, not per frame";
    EXPECT_TRUE(BoardReady());
}
