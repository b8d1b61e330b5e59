// The ad managers on the offline service, as a player meets them: banner up, an ad watched for a reward.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/EventSystem.h"
#include "game/services/AdMgr.h"
#include "game/services/BannerAdMgr.h"
#include "game/services/RewardAdMgr.h"
#include "support/AnalyticsRecorder.h"
#include "support/ScopedAdService.h"

namespace {

// Plays the ad managers against the offline ad service, with clicks on the buttons of its overlay
// instead of outcomes fired by the test. The constructor puts the service and recorder in place,
// adds the three managers to one object and steps a second, so each case begins with the banner up
// and a rewarded ad loaded. A case then asks for an ad, closes or skips it, and checks the gems
// paid.
class LocalAdsPlayTest : public ::testing::Test {
protected:
    LocalAdsPlayTest() : scoped(ads) {
        engine::Log::SetStderr(false);
        // The recorder is in place before the managers are added, so it receives whatever they
        // report from their start on.
        engine::AnalyticsService::SetCurrent(&analytics);
        engine::GameObject* go = engine::GameObject::Create("Ads");
        go->AddComponent<AdMgr>();
        go->AddComponent<BannerAdMgr>();
        go->AddComponent<RewardAdMgr>();
        rt.StepSeconds(1.0);
    }
    ~LocalAdsPlayTest() override {
        engine::AnalyticsService::SetCurrent(nullptr);
        engine::Log::SetStderr(true);
    }

    // Members are destroyed in reverse order: the scoped registration ends before the service it
    // refers to, and the runtime goes last.
    engine::Runtime rt;
    engine::LocalAdService ads{2.0};
    engine::ScopedAdService scoped;
    engine::AnalyticsRecorder analytics;
    engine::LogCapture log;
};

TEST_F(LocalAdsPlayTest, StartsShowsTheBannerAndOffersARewardedAd) {
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_NE(ads.BannerStrip(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Banner loaded"));
    EXPECT_TRUE(RewardAdMgr::Instance()->bLoaded);
}

TEST_F(LocalAdsPlayTest, AWatchedAdPaysAfterTheCloseAndTheNextOneLoads) {
    int gems = 0;
    RewardAdMgr::Instance()->ShowAd([&] { gems += 20; });
    // Just past the 2.0 the service was built with, after which the close button can be clicked.
    rt.StepSeconds(2.1);
    ASSERT_TRUE(engine::ClickButton(std::string(engine::LocalAdService::kOverlayName) + "/btnClose"));
    // The reward is not paid inside the click; it comes on a following frame.
    rt.StepFrames(4);
    EXPECT_EQ(gems, 20);
    EXPECT_EQ(analytics.events,
              (std::vector<engine::AnalyticsRecorder::Event>{{"ad", "RewardReceived", "RewardedVideo local 0"}}));
    rt.StepSeconds(1.0);
    EXPECT_TRUE(ads.IsLoaded("Rewarded_Android"));
    EXPECT_TRUE(RewardAdMgr::Instance()->bLoaded);
}

TEST_F(LocalAdsPlayTest, ASkippedAdPaysNothingAndCanBeWatchedAgain) {
    int gems = 0;
    RewardAdMgr::Instance()->ShowAd([&] { gems += 20; });
    rt.StepFrames(1);
    ASSERT_TRUE(engine::ClickButton(std::string(engine::LocalAdService::kOverlayName) + "/btnSkip"));
    rt.StepSeconds(1.0);
    EXPECT_EQ(gems, 0);
    EXPECT_TRUE(analytics.events.empty());
    // The amount differs from the first request's, so a late payout of the skipped view would show
    // as 50 gems instead of 30.
    RewardAdMgr::Instance()->ShowAd([&] { gems += 30; });
    // The overlay opens at once, as a skipped ad stays loaded and needs no new load.
    ASSERT_NE(ads.Overlay(), nullptr);
    rt.StepSeconds(2.1);
    ASSERT_TRUE(engine::ClickButton(std::string(engine::LocalAdService::kOverlayName) + "/btnClose"));
    rt.StepFrames(4);
    EXPECT_EQ(gems, 30);
}

}  // namespace
