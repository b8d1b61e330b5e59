// Rewarded ads: showing, the reward hand-off on the next frame, and loads that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdTestFixture.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/services/RewardAdMgr.h"

using engine::AdShowCompletionState;

namespace {

// Takes the rewarded-ad manager through loading, showing, paying and retrying, with the test
// firing each answer of the service. ShowAd keeps the caller's callback; a completed view runs it
// on the next frame and then writes the analytics row. An unwatched view pays nothing, a failed
// show keeps the request for the reload, and a newer request replaces an older one. Cases that
// need an ad in hand begin with LoadedMgr; the others make the manager and answer its first load
// themselves.
const std::string kUnit = "Rewarded_Android";

class RewardAdMgrTest : public AdTest {
protected:
    // Returns a started manager with an ad ready. Calls and log are cleared last, so a load or
    // show counted afterwards is one that the case itself caused.
    RewardAdMgr* LoadedMgr() {
        RewardAdMgr* m = Make<RewardAdMgr>("Ads");
        EXPECT_TRUE(ads.FireAdLoaded(kUnit));
        EXPECT_TRUE(m->bLoaded);
        ads.ClearCalls();
        log.Clear();
        return m;
    }
    std::vector<engine::AnalyticsRecorder::Event> RewardRows() const {
        std::vector<engine::AnalyticsRecorder::Event> out;
        for (const auto& e : analytics.events)
            if (e.kind == "ad") out.push_back(e);
        return out;
    }
};

TEST_F(RewardAdMgrTest, StartsLoadingTheAndroidPlacementOnEveryPlatform) {
    for (auto platform : {engine::RuntimePlatform::Other, engine::RuntimePlatform::IPhonePlayer}) {
        engine::Platform::SetPlatform(platform);
        ads.ClearCalls();
        RewardAdMgr* m = Make<RewardAdMgr>("Ads");
        EXPECT_EQ(RewardAdMgr::Instance(), m);
        EXPECT_EQ(m->_adUnitId, kUnit);
        EXPECT_EQ(ads.CountCalls(Kind::Load, kUnit), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Loading Ad: Rewarded_Android"));
        EXPECT_FALSE(m->bLoaded);
        // The object is gone after the next frame, and the instance pointer must be cleared with
        // it so that the next pass starts with none.
        engine::GameObject::Destroy(m->gameObject());
        rt.StepFrames(1);
        EXPECT_EQ(RewardAdMgr::Instance(), nullptr);
    }
}

TEST_F(RewardAdMgrTest, ShowWithoutALoadedAdWaitsForItAndOpensItOnceLoaded) {
    RewardAdMgr* m = Make<RewardAdMgr>("Ads");
    ads.ClearCalls();
    int runs = 0;
    // With no ad ready the request is kept, callback included, and waits for the load that the
    // manager's start sent out.
    m->ShowAd([&] { ++runs; });
    rt.StepFrames(3);
    EXPECT_EQ(ads.CountCalls(Kind::Show), 0);
    EXPECT_EQ(ads.CountCalls(Kind::Load), 0) << "the load already out serves it";
    EXPECT_TRUE(m->ShowPending());
    EXPECT_TRUE(log.ContainsText("not ready yet"));
    ASSERT_TRUE(ads.FireAdLoaded(kUnit));
    // No frame is stepped in between: the waiting request opens the ad from within the loaded
    // report.
    EXPECT_EQ(ads.CountCalls(Kind::Show, kUnit), 1) << "opened as soon as it has loaded";
    EXPECT_FALSE(m->ShowPending());
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    rt.StepFrames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(RewardAdMgrTest, ATapRightAfterAnAdWaitsForTheNextAndAFailedShowWaitsAgain) {
    RewardAdMgr* m = LoadedMgr();
    m->ShowAd([] {});
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    rt.StepFrames(1);
    // The flag means that an ad may be asked for, not that one is ready; at this point the reload
    // is still out.
    EXPECT_TRUE(m->bLoaded) << "stays offered while the next ad loads";
    std::vector<int> paid;
    m->ShowAd([&] { paid.push_back(2); });
    EXPECT_EQ(ads.CountCalls(Kind::Show), 1) << "not shown before the next ad is there";
    EXPECT_EQ(ads.PendingLoads(kUnit), 1u);
    ASSERT_TRUE(ads.FireAdLoaded(kUnit));
    // The count runs from LoadedMgr: the first view was 1, this one is 2, and the one after the
    // failed show will be 3.
    EXPECT_EQ(ads.CountCalls(Kind::Show), 2);
    // The show fails: the request waits for the reload instead of vanishing.
    ASSERT_TRUE(ads.FireShowFailure(kUnit, engine::AdShowError::VideoPlayerError, "broken"));
    EXPECT_TRUE(m->ShowPending());
    // The reload after a failed show goes out on the next frame, so there is no load to answer
    // before this step.
    rt.StepFrames(1);
    ASSERT_TRUE(ads.FireAdLoaded(kUnit));
    EXPECT_EQ(ads.CountCalls(Kind::Show), 3);
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    rt.StepFrames(1);
    // The request was shown twice but its callback ran once, for the view that completed.
    EXPECT_EQ(paid, std::vector<int>{2});
}

TEST_F(RewardAdMgrTest, ACompletedViewPaysOnceOnTheNextFrameFollowedByTheRewardRow) {
    RewardAdMgr* m = LoadedMgr();
    int runs = 0;
    // A value that no real count here would give, so a callback that never ran cannot pass for one
    // that saw zero rows.
    size_t rowsWhenPaid = 99;
    m->ShowAd([&] {
        ++runs;
        rowsWhenPaid = analytics.events.size();
    });
    ASSERT_EQ(ads.CountCalls(Kind::Show, kUnit), 1);
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    EXPECT_EQ(runs, 0) << "never inside the service's callback";
    EXPECT_TRUE(m->bComplete);
    EXPECT_TRUE(m->bLoaded) << "stays offered while the next ad loads";
    // The next load is asked for inside the completion report, before the reward has been paid.
    EXPECT_EQ(ads.CountCalls(Kind::Load, kUnit), 1);
    EXPECT_TRUE(log.ContainsText("Rewarded ad completed"));

    rt.StepFrames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rowsWhenPaid, 0u) << "the reward row follows the reward";
    ASSERT_EQ(RewardRows().size(), 1u);
    EXPECT_EQ(RewardRows()[0], (engine::AnalyticsRecorder::Event{"ad", "RewardReceived", "RewardedVideo fake 0"}));

    // Further frames must not pay again: the completion is used up by the first one.
    rt.StepFrames(5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(RewardRows().size(), 1u);
}

TEST_F(RewardAdMgrTest, AViewNotWatchedToTheEndPaysNothingAndKeepsTheAdOffered) {
    for (auto state : {AdShowCompletionState::SKIPPED, AdShowCompletionState::UNKNOWN}) {
        SCOPED_TRACE(engine::AdCompletionName(state));
        RewardAdMgr* m = LoadedMgr();
        int runs = 0;
        m->ShowAd([&] { ++runs; });
        ASSERT_TRUE(ads.FireShowComplete(kUnit, state));
        rt.StepFrames(3);
        EXPECT_EQ(runs, 0);
        EXPECT_TRUE(analytics.events.empty());
        // The skipped ad is still usable, so the second request shows it without a load: two
        // shows, no loads.
        EXPECT_EQ(ads.CountCalls(Kind::Load), 0) << "no reload after a skip";
        EXPECT_TRUE(m->bLoaded);
        m->ShowAd([&] { ++runs; });
        EXPECT_EQ(ads.CountCalls(Kind::Show, kUnit), 2);
        // The manager is removed before the next pass makes its own, so two of them never answer
        // the same service.
        engine::GameObject::Destroy(m->gameObject());
        rt.StepFrames(1);
    }
}

// Once the service reports a view earned, its payout stands in the record until the view ends: the
// close pays it through the callback, an unwatched end owes nothing; a request made meanwhile is
// the one kept. A record left owing by an earlier run is paid once, on the first tick.
TEST_F(RewardAdMgrTest, AnEarnedRewardStandsInTheRecordUntilTheViewEnds) {
    Msg::PlayerData record;
    record.mutable_normaldata()->set_goldcount(100);
    // A payout of 2 hints is already owing before the manager exists, as if an earlier run had
    // ended between earning and paying.
    record.mutable_normaldata()->mutable_unpaidadreward()->set_prophintcount(2);
    NormalDataHandler data(record);
    // Read before the manager is made, because its first tick pays the debt and would raise the
    // baseline.
    const int hintsBefore = data.PropHintCount();
    RewardAdMgr* m = LoadedMgr();
    rt.StepFrames(2);
    EXPECT_EQ(data.PropHintCount(), hintsBefore + 2) << "left owing by an earlier run";
    EXPECT_FALSE(data.HasUnpaidAdReward());
    EXPECT_EQ(RewardRows().size(), 1u);

    // A reference into the live record, so the checks below see each change that the handler
    // makes.
    const Msg::NormalData& owed = record.normaldata();
    for (auto [end, paid] : {std::pair{AdShowCompletionState::SKIPPED, false}, std::pair{AdShowCompletionState::COMPLETED, true}}) {
        SCOPED_TRACE(engine::AdCompletionName(end));
        int runs = 0;
        m->ShowAd([&] { runs += 1; }, nullptr, {.gold = 40});
        rt.StepFrames(1);
        EXPECT_FALSE(data.HasUnpaidAdReward()) << "not before the service says it is earned";
        // The report is handed straight to the manager's listener method, while the view is still
        // open.
        m->OnShowRewardEarned(kUnit);
        rt.StepFrames(1);
        ASSERT_TRUE(data.HasUnpaidAdReward());
        EXPECT_EQ(owed.unpaidadreward().goldcount(), 40);
        EXPECT_TRUE(data.BNowSave()) << "written at once";
        // This second request comes during the view, so its 5 undos replace the 40 gold as the
        // payout owed.
        m->ShowAd([&] { runs += 10; }, nullptr, {.propUndo = 5});
        rt.StepFrames(1);
        EXPECT_EQ(owed.unpaidadreward().goldcount(), 0);
        EXPECT_EQ(owed.unpaidadreward().propundocount(), 5);
        ASSERT_TRUE(ads.FireShowComplete(kUnit, end));
        rt.StepFrames(1);
        // The debt is cleared either way: given up when the view was skipped, settled by the
        // callback when it was completed.
        EXPECT_FALSE(data.HasUnpaidAdReward());
        // The callbacks add 1 and 10, so the sum tells which ran: 10 means the later one alone, 11
        // would mean both.
        EXPECT_EQ(runs, paid ? 10 : 0);
    }
}

TEST_F(RewardAdMgrTest, OnlyTheLastShowRequestIsPaid) {
    RewardAdMgr* m = LoadedMgr();
    std::vector<int> paid;
    m->ShowAd([&] { paid.push_back(1); });
    // Both requests fall on the same view, and the second callback takes the place of the first.
    m->ShowAd([&] { paid.push_back(2); });
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    rt.StepFrames(2);
    EXPECT_EQ(paid, std::vector<int>{2});
}

TEST_F(RewardAdMgrTest, ACompletionForAnotherPlacementChangesNothing) {
    RewardAdMgr* m = LoadedMgr();
    int runs = 0;
    m->ShowAd([&] { ++runs; });
    // Handed directly to the manager, with a placement that is not its own; the rewarded view must
    // stay open and unpaid.
    m->OnShowComplete("Interstitial_Android", AdShowCompletionState::COMPLETED);
    rt.StepFrames(2);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(m->bComplete);
    EXPECT_EQ(ads.CountCalls(Kind::Load), 0);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_TRUE(ads.IsShowing(kUnit));
}

TEST_F(RewardAdMgrTest, FailedLoadsRetryAfterADoublingDelayThatResetsOnSuccess) {
    RewardAdMgr* m = Make<RewardAdMgr>("Ads");
    // Nine failures in a row reach and hold the 64 s ceiling.
    for (int failures = 1; failures <= 9; ++failures) {
        // The retry is recognised as the first load beyond this count.
        const int before = ads.CountCalls(Kind::Load, kUnit);
        ASSERT_TRUE(ads.FireAdFailedToLoad(kUnit, engine::AdLoadError::NoFill, "nothing to show"));
        EXPECT_EQ(ads.CountCalls(Kind::Load, kUnit), before) << "not from inside the failure report";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                 "Error loading Ad Unit Rewarded_Android: NO_FILL - nothing to show"));
        log.Clear();
        // If no retry comes within the limit this returns -1, which fails the lower bound of the
        // check below.
        const double waited = SecondsUntil([&] { return ads.CountCalls(Kind::Load, kUnit) > before; });
        // The waits are 1, 2, 4, 8, 16, 32 and 64 s; failures eight and nine stay at 64.
        EXPECT_BACKOFF(waited, failures);
        EXPECT_EQ(ads.PendingLoads(kUnit), 1u);
    }
    ASSERT_TRUE(ads.FireAdLoaded(kUnit));
    EXPECT_TRUE(m->bLoaded);
    const int before = ads.CountCalls(Kind::Load, kUnit);
    m->ShowAd([] {});
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    ASSERT_TRUE(ads.FireAdFailedToLoad(kUnit, engine::AdLoadError::Timeout, "slow"));
    // The completed view asked for one load, which then failed, so the retry is the second beyond
    // the count. It comes after about 1 s and not 64, because the success in between reset the
    // schedule.
    EXPECT_BACKOFF(SecondsUntil([&] { return ads.CountCalls(Kind::Load, kUnit) > before + 1; }), 1);
}

TEST_F(RewardAdMgrTest, AtMostOneLoadIsOut) {
    RewardAdMgr* m = Make<RewardAdMgr>("Ads");
    // The manager's start has already sent a load, so both of these calls find one out and add
    // nothing.
    m->LoadAd();
    m->LoadAd();
    EXPECT_EQ(ads.PendingLoads(kUnit), 1u);
    // A request made while that load is out asks for no second one.
    m->ShowAd([] {});
    rt.StepFrames(3);
    EXPECT_EQ(ads.PendingLoads(kUnit), 1u);
    EXPECT_EQ(ads.CountCalls(Kind::Load, kUnit), 1);
    // Nor does one made while the reload after a completed view is out.
    ASSERT_TRUE(ads.FireAdLoaded(kUnit));
    // There is a view to complete because the waiting request opened the ad as soon as it loaded.
    ASSERT_TRUE(ads.FireShowComplete(kUnit, AdShowCompletionState::COMPLETED));
    m->ShowAd([] {});
    rt.StepFrames(3);
    EXPECT_EQ(ads.PendingLoads(kUnit), 1u);
    // One load from the start and one after the completed view; the three requests and the
    // repeated LoadAd calls added none.
    EXPECT_EQ(ads.CountCalls(Kind::Load, kUnit), 2);
}

TEST_F(RewardAdMgrTest, AFailedShowReloadsOnTheNextFrameWithoutPaying) {
    RewardAdMgr* m = LoadedMgr();
    int runs = 0;
    m->ShowAd([&] { ++runs; });
    ASSERT_TRUE(ads.FireShowFailure(kUnit, engine::AdShowError::VideoPlayerError, "broken"));
    // As with a failed load, nothing is requested from inside the failure report; the reload waits
    // for the next frame.
    EXPECT_EQ(ads.CountCalls(Kind::Load), 0);
    rt.StepFrames(1);
    EXPECT_EQ(ads.CountCalls(Kind::Load, kUnit), 1);
    EXPECT_EQ(runs, 0);
}

// A service that refuses every load from inside the load call itself, as one with no ads would.
class RefusingAdService : public engine::FakeAdService {
public:
    // Counts how many Load calls are nested at once and keeps the highest number seen.
    int depth = 0, deepest = 0;
    void Load(const std::string& adUnitId, engine::IAdLoadListener* listener) override {
        // The base class registers the load first, so there is one for the failure below to answer
        // before this call returns.
        FakeAdService::Load(adUnitId, listener);
        ++depth;
        deepest = std::max(deepest, depth);
        FireAdFailedToLoad(adUnitId, engine::AdLoadError::InitializeFailed, "no service");
        --depth;
    }
};

TEST_F(RewardAdMgrTest, AFailureReportedInsideTheLoadCallIsRetriedLaterNotRecursively) {
    RefusingAdService refusing;
    // Takes over from the fixture's service before the manager is made, so even its first load is
    // refused.
    engine::ScopedAdService use(refusing);
    Make<RewardAdMgr>("Ads");
    EXPECT_EQ(refusing.CountCalls(Kind::Load), 1);
    // The first delay is at least 0.9 s, so no retry can have come yet. The next step reaches 1.3
    // s, past its latest moment of about 1.1 s.
    rt.StepSeconds(0.8);
    EXPECT_EQ(refusing.CountCalls(Kind::Load), 1);
    rt.StepSeconds(0.5);
    EXPECT_EQ(refusing.CountCalls(Kind::Load), 2);
    // The clock now stands at 11.3 s. Delays of 1, 2 and 4 s have passed, while the following one
    // of 8 s ends at 13.5 s at the earliest, leaving four loads.
    rt.StepSeconds(10.0);
    EXPECT_EQ(refusing.CountCalls(Kind::Load), 4);  // at about 1, 3 and 7 s
    // A depth of 1 shows that no retry started while a refused load was still on the stack.
    EXPECT_EQ(refusing.deepest, 1);
}

}  // namespace
