// Ad service start-up: the game id per platform, when nothing is started, and failed starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdTestFixture.h"
#include "game/services/AdMgr.h"
#include "game/services/AdRetry.h"

namespace {

using AdMgrTest = AdTest;

// Checks how the ad service is started on the scriptable fake. Make adds the manager and runs one
// frame, which sends the first Initialize; the test then fires success or failure by hand and
// counts the calls that follow. A success ends the attempts and resets the delay, while a failure
// schedules another attempt for a later frame. The last test samples the delay function directly.
TEST_F(AdMgrTest, InitialisesOnceWithThePlatformsGameIdAndTestModeOff) {
    std::vector<std::string> ids;
    for (auto platform : {engine::RuntimePlatform::Other, engine::RuntimePlatform::IPhonePlayer}) {
        // A new service for each platform starts with an empty call list, so the first call is
        // this pass's Initialize and the count must stay at 1.
        engine::FakeAdService fresh;
        engine::ScopedAdService use(fresh);
        engine::Platform::SetPlatform(platform);
        AdMgr* m = Make<AdMgr>("Ads");
        ASSERT_EQ(fresh.CountCalls(Kind::Initialize), 1);
        ids.push_back(fresh.Calls()[0].adUnitId);
        EXPECT_EQ(ids.back(), AdMgr::GameId());
        EXPECT_EQ(ids.back().size(), 7u);
        EXPECT_EQ(ids.back().find_first_not_of("0123456789"), std::string::npos);
        EXPECT_FALSE(fresh.Calls()[0].testMode);
        // The object lives in the keep-alive scene, not in the scene that was current when it was
        // made.
        EXPECT_EQ(m->gameObject()->GetScene(), rt.KeepAliveScene());
        m->InitializeAds();  // still starting
        ASSERT_TRUE(fresh.FireInitializationComplete());
        m->InitializeAds();  // running
        EXPECT_EQ(fresh.CountCalls(Kind::Initialize), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Ads initialization complete."));
    }
    EXPECT_NE(ids[0], ids[1]) << "iOS has an identifier of its own";
}

TEST_F(AdMgrTest, AnUnsupportedDeviceIsNeverInitialised) {
    ads.SetSupported(false);
    Make<AdMgr>("Ads");
    // Longer than the 64 s ceiling of the retry delay, so a scheduled attempt would have shown up
    // by now.
    rt.StepSeconds(100);
    EXPECT_EQ(ads.CountCalls(Kind::Initialize), 0);
}

TEST_F(AdMgrTest, FailedStartsRetryAfterADoublingDelayThatResetsOnSuccess) {
    Make<AdMgr>("Ads");
    for (int failures = 1; failures <= 8; ++failures) {
        const int before = ads.CountCalls(Kind::Initialize);
        ASSERT_TRUE(ads.FireInitializationFailed(engine::AdInitializationError::InternalError, "offline"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Ads initialization failed: INTERNAL_ERROR - offline"));
        log.Clear();
        EXPECT_EQ(ads.CountCalls(Kind::Initialize), before) << "not from inside the failure report";
        EXPECT_BACKOFF(SecondsUntil([&] { return ads.CountCalls(Kind::Initialize) > before; }), failures);
    }
    ASSERT_TRUE(ads.FireInitializationComplete());
    // Only a device that loses the service again (a test's fake) starts over; the delay starts at 1 s.
    engine::FakeAdService again;
    // The new service has not been initialised, so InitializeAds calls it again. After the earlier
    // success its first failure counts as failure 1, not 9.
    engine::ScopedAdService use(again);
    auto* m = rt.Find("Ads")->GetComponent<AdMgr>();
    m->InitializeAds();
    ASSERT_TRUE(again.FireInitializationFailed(engine::AdInitializationError::Unknown, "gone"));
    EXPECT_BACKOFF(SecondsUntil([&] { return again.CountCalls(Kind::Initialize) > 1; }), 1);
}

TEST(AdMgrRetryDelay, StaysWithinTheJitterAndSpreadsOut) {
    // A fixed seed makes the 200 samples of each step the same on every run.
    engine::Random::Shared().Seed(3);
    for (int failures = 1; failures <= 12; ++failures) {
        double low = 1e9, high = 0;
        for (int i = 0; i < 200; ++i) {
            const double d = AdRetry::DelaySeconds(failures);
            low = std::min(low, d);
            high = std::max(high, d);
        }
        const double base = ExpectedBackoff(failures);
        EXPECT_GE(low, base * 0.9);
        EXPECT_LE(high, base * 1.1);
        // The allowed band is 0.2 of the base wide and the samples must cover more than half of
        // it. After 3 failures the base is 4 s, so values lie within 3.6 to 4.4 s and spread over
        // more than 0.4 s.
        EXPECT_GT(high - low, base * 0.1) << "jitter spreads the retries";
    }
}

}  // namespace
