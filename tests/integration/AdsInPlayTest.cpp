// Rewarded ads met in play: the game holds still under an ad and pays the offer that was tapped,
// and a tap on an ad button while the next ad is loading is taken, shown and answered.
#include "LevelPlayingTest.h"

#include "engine/audio/Audio.h"
#include "game/puzzle/NutBev.h"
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
    UILevelPlaying* screen = UIMgr::Instance->FindUI<UILevelPlaying>();
    const int type = screen->adRewardType, amount = screen->adRewardCount;
    NormalDataHandler* data = NormalDataHandler::Instance;
    auto stock = [&](int t) {
        return t == 0 ? data->PropUndoCount() : t == 1 ? data->PropAddRowCount() : data->GoldCount();
    };
    const int before[3] = {stock(0), stock(1), stock(2)};

    // A nut on its way up when the ad opens.
    game->rt().input().QueueTap(StickOnScreen(0));
    game->Frames(2);
    NutBev* nut = LevelPlayMgr::Instance->StickAt(0)->TopNut();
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
    EXPECT_EQ(NormalDataHandler::Instance->PropUndoCount(), 5);

    // At once again: the next ad is still loading.
    ASSERT_TRUE(ClickOn(*game, watch));
    EXPECT_FALSE(AdOpen(*game));
    EXPECT_TRUE(Shown(*game, watch + "/" + RewardAdMgr::kWaitingMarkName)) << "nothing shows the tap was taken";
    ASSERT_TRUE(game->StepUntil([&] { return AdOpen(*game); }, 2.0)) << "the ad never came";
    EXPECT_FALSE(Shown(*game, watch + "/" + RewardAdMgr::kWaitingMarkName));
    ASSERT_TRUE(WatchAd(*game));
    EXPECT_EQ(NormalDataHandler::Instance->PropUndoCount(), 10);
}
