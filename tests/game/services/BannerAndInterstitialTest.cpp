// The banner and the interstitial managers on the scriptable service.
#include <gtest/gtest.h>

#include "AdTestFixture.h"
#include "game/services/BannerAdMgr.h"
#include "game/services/InterstitialAdMgr.h"

namespace {

using BannerAdMgrTest = AdTest;
using InterstitialAdMgrTest = AdTest;

// Runs the banner and interstitial managers against an ad service whose answers the test fires by
// hand. Make creates a manager and steps one frame so that it starts; the case then fires an
// outcome and reads call counts, manager state and log. The banner loads at its start and shows
// itself once loaded, while the interstitial waits for LoadAd and then ShowAd. A failed banner is
// left alone, but a failed interstitial load is tried again after a growing delay.
TEST_F(BannerAdMgrTest, LoadsAtTheBottomCentreAndShowsWhenLoaded) {
    engine::Platform::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    BannerAdMgr* m = Make<BannerAdMgr>("Ads");
    // The platform is iOS here, and the banner still uses the Android placement.
    EXPECT_EQ(m->_adUnitId, "Banner_Android");
    EXPECT_EQ(ads.BannerPositionNow(), engine::BannerPosition::BottomCenter);
    EXPECT_EQ(ads.CountCalls(Kind::BannerLoad, "Banner_Android"), 1);
    EXPECT_FALSE(ads.BannerVisible());
    ASSERT_TRUE(ads.FireBannerLoaded());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Banner loaded"));
    EXPECT_TRUE(ads.BannerVisible());
    EXPECT_TRUE(ads.FireBannerClick());
    m->HideBannerAd();
    EXPECT_FALSE(ads.BannerVisible());
    EXPECT_TRUE(ads.BannerLoaded()) << "hidden, not destroyed";
}

TEST_F(BannerAdMgrTest, AFailedBannerIsLoggedAndNotRetried) {
    Make<BannerAdMgr>("Ads");
    ASSERT_TRUE(ads.FireBannerError("no fill"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Banner Error: no fill"));
    // The longest retry delay of the schedule is 64 s plus a tenth, so 200 s would reveal a retry
    // on that schedule.
    rt.StepSeconds(200);
    EXPECT_EQ(ads.CountCalls(Kind::BannerLoad), 1);
    EXPECT_FALSE(ads.BannerVisible());
}

TEST_F(InterstitialAdMgrTest, PicksThePlatformsPlacementAndLoadsNothingByItself) {
    for (auto [platform, unit] : {std::pair{engine::RuntimePlatform::Other, "Interstitial_Android"},
                                  std::pair{engine::RuntimePlatform::IPhonePlayer, "Interstitial_iOS"}}) {
        // Set before the manager is made, since the placement is picked as it starts.
        engine::Platform::SetPlatform(platform);
        InterstitialAdMgr* m = Make<InterstitialAdMgr>("Ads");
        // The manager of the first pass still exists in the second, and the newest one takes over
        // as the instance.
        EXPECT_EQ(InterstitialAdMgr::Instance(), m);
        EXPECT_EQ(m->_adUnitId, unit);
        rt.StepSeconds(1);
        EXPECT_EQ(ads.CountCalls(Kind::Load), 0);
    }
}

TEST_F(InterstitialAdMgrTest, LoadsShowsAndReportsTheView) {
    InterstitialAdMgr* m = Make<InterstitialAdMgr>("Ads");
    // Nothing is loaded yet, so the request does not reach the service.
    m->ShowAd();
    EXPECT_EQ(ads.CountCalls(Kind::Show), 0);
    m->LoadAd();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Loading Ad: Interstitial_Android"));
    ASSERT_TRUE(ads.FireAdLoaded("Interstitial_Android"));
    EXPECT_TRUE(m->bLoaded);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OnAdLoaded: Interstitial_Android"));
    m->ShowAd();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Showing Ad: Interstitial_Android"));
    // A skipped interstitial still gives its Show row; for this kind of ad the view counts, not
    // how it ended.
    ASSERT_TRUE(ads.FireShowComplete("Interstitial_Android", engine::AdShowCompletionState::SKIPPED));
    EXPECT_EQ(analytics.events,
              (std::vector<engine::AnalyticsRecorder::Event>{{"ad", "Show", "Interstitial fake 0"}}));
    rt.StepSeconds(1);
    EXPECT_EQ(ads.CountCalls(Kind::Load), 1) << "the next one is not loaded";
}

TEST_F(InterstitialAdMgrTest, FailuresReloadLaterAndLogEveryAttempt) {
    InterstitialAdMgr* m = Make<InterstitialAdMgr>("Ads");
    m->LoadAd();
    for (int failures = 1; failures <= 3; ++failures) {
        // Cleared in each pass, so the messages found below belong to this attempt and not to an
        // earlier one.
        log.Clear();
        ASSERT_TRUE(ads.FireAdFailedToLoad("Interstitial_Android", engine::AdLoadError::NoFill, "none"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Error loading Ad Unit: Interstitial_Android - NO_FILL - none"));
        // The waits are 1, 2 and 4 s, each within a tenth; the third may thus take 3.6 to 4.4 s,
        // plus a frame.
        EXPECT_BACKOFF(SecondsUntil([&] { return ads.PendingLoads("Interstitial_Android") == 1; }), failures);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Loading Ad: Interstitial_Android"));
    }
    ASSERT_TRUE(ads.FireAdLoaded("Interstitial_Android"));
    m->ShowAd();
    ASSERT_TRUE(ads.FireShowFailure("Interstitial_Android", engine::AdShowError::NotReady, "gone"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Error showing Ad Unit Interstitial_Android: NOT_READY - gone"));
    // A failed show reloads on the next frame, without the delay that follows a failed load.
    rt.StepFrames(1);
    EXPECT_FALSE(m->bLoaded);
    EXPECT_EQ(ads.PendingLoads("Interstitial_Android"), 1u);
}

}  // namespace
