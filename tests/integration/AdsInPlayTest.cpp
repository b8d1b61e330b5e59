// Rewarded ads met in play: the game holds still under an ad and pays the offer that was tapped,
// a tap on an ad button while the next ad is loading is taken, shown and answered, and a reward
// the ad said was earned is paid even when the game ends before the ad is closed.
#include "LevelPlayingTest.h"

#include "engine/audio/Audio.h"
#include "game/puzzle/NutBev.h"
#include "game/screens/FreeGemAd.h"
#include "game/screens/UILevelPlaying.h"

using namespace playing;

namespace {

const std::string kAdClose = std::string(engine::LocalAdService::kOverlayName) + "/btnClose";

bool AdOpen(GameHarness& game) { return game.rt().Find(engine::LocalAdService::kOverlayName) != nullptr; }

}  // namespace

TEST(AdsInPlay, UnderARewardedAdTheGameHoldsStillAndTheOfferTappedIsPaid) {
    Booted game(SavedGame{.level = 6}, 20.0);  // an ad longer than the offer's 15 s cycle
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(AdReady(*game));
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "btnReward"); }, 20.0));
    UILevelPlaying* screen = UIMgr::Instance()->FindUI<UILevelPlaying>();
    const int type = screen->adRewardType, amount = screen->adRewardCount;
    NormalDataHandler* data = NormalDataHandler::Instance();
    auto stock = [&](int t) {
        return t == 0 ? data->PropUndoCount() : t == 1 ? data->PropAddRowCount() : data->GoldCount();
    };
    const int before[3] = {stock(0), stock(1), stock(2)};

    // A nut on its way up when the ad opens.
    game->rt().input().QueueTap(StickOnScreen(0));
    game->Frames(2);
    NutBev* nut = LevelPlayMgr::Instance()->StickAt(0)->TopNut();
    ASSERT_TRUE(ClickOn(*game, "btnReward"));
    ASSERT_TRUE(AdOpen(*game));
    const double clock = game->rt().time().GameTime();
    const float y = nut->transform().localPosition.y;
    EXPECT_TRUE(engine::Audio::Paused());
    engine::Audio::ClearRecord();

    game->Seconds(19.0);
    EXPECT_DOUBLE_EQ(game->rt().time().GameTime(), clock) << "the game clock ran under the ad";
    EXPECT_FLOAT_EQ(nut->transform().localPosition.y, y) << "the lift went on under the ad";
    EXPECT_FALSE(Shown(*game, "btnReward")) << "the offer's cycle went on under the ad";
    EXPECT_TRUE(engine::Audio::Record().empty());

    ASSERT_TRUE(WatchAd(*game));
    EXPECT_FALSE(engine::Audio::Paused());
    EXPECT_GT(game->rt().time().GameTime(), clock);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(stock(t), before[t] + (t == type ? amount : 0)) << "reward type " << t;
    game->Seconds(1.0);
    EXPECT_GT(nut->transform().localPosition.y, y) << "the lift goes on once the ad is closed";
}

TEST(AdsInPlay, AnAdButtonTappedWhileTheNextAdLoadsShowsItIsComingAndOpensIt) {
    Booted game(SavedGame{.level = 6, .undo = 0});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(AdReady(*game));
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    const std::string watch = "PopupAddItem/Window/btnWatchAdsItem";
    ASSERT_TRUE(ClickOn(*game, watch));
    ASSERT_TRUE(WatchAd(*game));
    EXPECT_EQ(NormalDataHandler::Instance()->PropUndoCount(), 5);

    // At once again: the next ad is still loading.
    ASSERT_TRUE(ClickOn(*game, watch));
    EXPECT_FALSE(AdOpen(*game));
    EXPECT_TRUE(Shown(*game, watch + "/" + RewardAdMgr::kWaitingMarkName)) << "nothing shows the tap was taken";
    ASSERT_TRUE(game->StepUntil([&] { return AdOpen(*game); }, 2.0)) << "the ad never came";
    EXPECT_FALSE(Shown(*game, watch + "/" + RewardAdMgr::kWaitingMarkName));
    ASSERT_TRUE(WatchAd(*game));
    EXPECT_EQ(NormalDataHandler::Instance()->PropUndoCount(), 10);
}

// The offer is taken and watched to "Reward earned", and then the game is killed (its data folder
// copied as it stands) or the ad closed: the reward is paid once either way, the killed game's at
// its next start, and never a second time.
TEST(AdsInPlay, ARewardEarnedIsPaidOnceWhetherTheAdIsClosedOrTheGameEndsFirst) {
    struct Stock {
        int gold, undo;
        bool operator==(const Stock&) const = default;
    };
    auto stock = [] { return Stock{NormalDataHandler::Instance()->GoldCount(), NormalDataHandler::Instance()->PropUndoCount()}; };
    struct Case {
        const char* offer;
        // Opens the ad; returns the stock it pays.
        std::function<Stock(GameHarness&)> take;
    };
    const Case cases[] = {
        {"main screen's free gems",
         [](GameHarness& g) {
             const int gems = FreeGemAd::NextAmount();
             EXPECT_TRUE(g.Click("UIRoot/UIMain/Panel/btnFreeGem"));
             return Stock{gems, 0};
         }},
        {"prop popup's undo",
         [](GameHarness& g) {
             EXPECT_TRUE(StartLevel(g));
             EXPECT_TRUE(ClickOn(g, "btnRollBack"));
             EXPECT_TRUE(ClickOn(g, "PopupAddItem/Window/btnWatchAdsItem"));
             return Stock{0, 5};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        const std::filesystem::path killed = GameHarness::FreshDir();
        Stock before{}, paid{};
        {
            Booted game(SavedGame{.level = 6, .gold = 210, .undo = 0}, 2.0);
            ASSERT_TRUE(AdReady(*game));
            before = stock();
            paid = c.take(*game);
            ASSERT_GT(paid.gold + paid.undo, 0);
            ASSERT_TRUE(AdOpen(*game));
            ASSERT_TRUE(game->StepUntil([&] { return game->Ads().SecondsLeft() <= 0.0; }, 5.0));
            game->Frames(3);  // "Reward earned" on screen
            std::filesystem::copy(game->DataDir(), killed, std::filesystem::copy_options::recursive);

            ASSERT_TRUE(WatchAd(*game));
            EXPECT_TRUE(stock() == (Stock{before.gold + paid.gold, before.undo + paid.undo})) << "closed ad";
            game->Quit();
            GameHarness again(game->DataDir());
            ASSERT_TRUE(again.BootToMainScreen());
            again.Frames(3);
            EXPECT_TRUE(stock() == (Stock{before.gold + paid.gold, before.undo + paid.undo}))
                << "a closed ad's reward paid again at the next start";
        }
        for (int start = 1; start <= 2; ++start) {
            GameHarness game(killed);
            ASSERT_TRUE(game.BootToMainScreen());
            game.Frames(3);
            const Stock now = stock();
            EXPECT_EQ(now.gold, before.gold + paid.gold) << "start " << start << " after the kill";
            EXPECT_EQ(now.undo, before.undo + paid.undo) << "start " << start << " after the kill";
            EXPECT_FALSE(NormalDataHandler::Instance()->HasUnpaidAdReward());
        }
        std::filesystem::remove_all(killed);
    }
}
