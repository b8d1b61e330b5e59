// The ad service interface through its fake: recorded calls, every callback, listeners that went away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "support/FakeAdService.h"
#include "support/ScopedAdService.h"

using namespace engine;

namespace {

// Writes down every callback it hears, one line each.
struct Recorder : IAdInitializationListener, IAdLoadListener, IAdShowListener {
    std::vector<std::string> heard;
    // Optional hook that lets a test call back into the service from within a completion.
    std::function<void(const std::string&)> onComplete;

    void OnInitializationComplete() override { heard.push_back("init ok"); }
    void OnInitializationFailed(AdInitializationError e, const std::string& m) override {
        heard.push_back(std::string("init failed ") + AdErrorName(e) + " " + m);
    }
    void OnAdLoaded(const std::string& id) override { heard.push_back("loaded " + id); }
    void OnAdFailedToLoad(const std::string& id, AdLoadError e, const std::string& m) override {
        heard.push_back("load failed " + id + " " + AdErrorName(e) + " " + m);
    }
    void OnShowFailure(const std::string& id, AdShowError e, const std::string& m) override {
        heard.push_back("show failed " + id + " " + AdErrorName(e) + " " + m);
    }
    void OnShowStart(const std::string& id) override { heard.push_back("start " + id); }
    void OnShowClick(const std::string& id) override { heard.push_back("click " + id); }
    void OnShowComplete(const std::string& id, AdShowCompletionState s) override {
        // The line is written before the hook runs, so the log stays in order even when the hook
        // starts another show.
        heard.push_back("complete " + id + " " + AdCompletionName(s));
        if (onComplete) onComplete(id);
    }
};

// A listener whose lifetime belongs to a game object, needed to check what happens once that
// object is destroyed.
struct ListeningComponent : Component, Recorder {};

using Kind = FakeAdService::CallKind;
using Lines = std::vector<std::string>;

// Two calls are made and two answers go out, first a failure and then a success; a third attempt
// finds nobody waiting.
TEST(FakeAdService, InitialisationIsRecordedAndAnsweredOnce) {
    FakeAdService ads;
    Recorder r;
    // The Fire methods return whether there was a listener to tell. Before Initialize there is
    // none.
    EXPECT_FALSE(ads.FireInitializationComplete());
    ads.Initialize("1234567", false, &r);
    ads.Initialize("1234567", true, &r);
    // Both calls are recorded in order with their arguments. For Initialize the adUnitId field
    // holds the game id.
    ASSERT_EQ(ads.CountCalls(Kind::Initialize), 2);
    EXPECT_EQ(ads.Calls()[0].adUnitId, "1234567");
    EXPECT_FALSE(ads.Calls()[0].testMode);
    EXPECT_TRUE(ads.Calls()[1].testMode);

    EXPECT_TRUE(ads.FireInitializationFailed(AdInitializationError::InternalError, "boom"));
    // A failure leaves the service uninitialised but does not prevent the later success.
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_TRUE(ads.FireInitializationComplete());
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_FALSE(ads.FireInitializationComplete());
    EXPECT_EQ(r.heard, (Lines{"init failed INTERNAL_ERROR boom", "init ok"}));
}

// Each placement has its own queue of waiting loads, and each answer goes to the oldest. The first
// listener therefore gets the failure, the second the success, and the interstitial is untouched
// by either.
TEST(FakeAdService, LoadsAreAnsweredInOrderPerPlacement) {
    FakeAdService ads;
    Recorder first, second;
    ads.Load("Rewarded_Android", &first);
    ads.Load("Rewarded_Android", &second);
    ads.Load("Interstitial_Android", &first);
    EXPECT_EQ(ads.PendingLoads("Rewarded_Android"), 2u);

    EXPECT_TRUE(ads.FireAdFailedToLoad("Rewarded_Android", AdLoadError::NoFill, "empty"));
    EXPECT_TRUE(ads.FireAdLoaded("Rewarded_Android"));
    // Both rewarded loads are answered by now, and the banner placement on the next line was never
    // asked for, so neither call reaches anyone.
    EXPECT_FALSE(ads.FireAdLoaded("Rewarded_Android"));
    EXPECT_FALSE(ads.FireAdLoaded("Banner_Android"));
    EXPECT_TRUE(ads.FireAdLoaded("Interstitial_Android"));
    EXPECT_EQ(first.heard, (Lines{"load failed Rewarded_Android NO_FILL empty", "loaded Interstitial_Android"}));
    EXPECT_EQ(second.heard, (Lines{"loaded Rewarded_Android"}));
    // This counts the calls made, not those still waiting, so it stays at 2 after both were
    // answered.
    EXPECT_EQ(ads.CountCalls(Kind::Load, "Rewarded_Android"), 2);
}

TEST(FakeAdService, ShowCallbacksGoToTheLastShowUntilItEnds) {
    FakeAdService ads;
    Recorder old, current;
    ads.Show("Rewarded_Android", &old);
    // A second show of the same placement takes over from the first. The earlier listener hears
    // nothing more, not even a failure, as its empty log shows below.
    ads.Show("Rewarded_Android", &current);
    EXPECT_TRUE(ads.IsShowing("Rewarded_Android"));
    EXPECT_TRUE(ads.FireShowStart("Rewarded_Android"));
    EXPECT_TRUE(ads.FireShowClick("Rewarded_Android"));
    EXPECT_TRUE(ads.FireShowComplete("Rewarded_Android", AdShowCompletionState::SKIPPED));
    EXPECT_FALSE(ads.IsShowing("Rewarded_Android"));
    // Completion ended the show, so a late start has nobody to go to.
    EXPECT_FALSE(ads.FireShowStart("Rewarded_Android"));
    EXPECT_TRUE(old.heard.empty());

    ads.Show("Rewarded_Android", &current);
    // A failure ends a show just as completion does, which is why the completion that follows is
    // turned down.
    EXPECT_TRUE(ads.FireShowFailure("Rewarded_Android", AdShowError::NotReady, "later"));
    EXPECT_FALSE(ads.FireShowComplete("Rewarded_Android", AdShowCompletionState::COMPLETED));
    EXPECT_EQ(current.heard, (Lines{"start Rewarded_Android", "click Rewarded_Android",
                                    "complete Rewarded_Android SKIPPED", "show failed Rewarded_Android NOT_READY later"}));
}

// The service has to close the old show before it calls the listener. If it cleared its state
// afterwards, it would wipe out the show that the listener has just started.
TEST(FakeAdService, ListenerMayAskAgainFromInsideItsCallback) {
    FakeAdService ads;
    Recorder r;
    // This does not loop: Show only records the request, and the next completion has to be fired
    // by the test.
    r.onComplete = [&](const std::string& id) { ads.Show(id, &r); };
    ads.Show("Rewarded_Android", &r);
    EXPECT_TRUE(ads.FireShowComplete("Rewarded_Android", AdShowCompletionState::COMPLETED));
    EXPECT_TRUE(ads.IsShowing("Rewarded_Android"));
    EXPECT_EQ(ads.CountCalls(Kind::Show), 2);
}

TEST(FakeAdService, DestroyedComponentListenersAreNotCalled) {
    Runtime rt;
    auto* go = GameObject::Create("Ads");
    auto* listener = go->AddComponent<ListeningComponent>();
    FakeAdService ads;
    ads.Load("Rewarded_Android", listener);
    ads.Show("Rewarded_Android", listener);
    GameObject::Destroy(go);
    // The destruction is carried through by stepping a frame. The load and the show were both
    // registered earlier, so the service must notice by itself that their listener is gone.
    rt.StepFrames(1);
    EXPECT_FALSE(ads.FireAdLoaded("Rewarded_Android"));
    EXPECT_FALSE(ads.FireShowComplete("Rewarded_Android", AdShowCompletionState::COMPLETED));
}

// Follows one banner through loading, showing and both ways of hiding, then a load that fails. The
// fake changes its state at the call, but callbacks run only when the test fires them.
TEST(FakeAdService, BannerShowsOnlyOnceLoadedAndHides) {
    FakeAdService ads;
    Lines heard;
    ads.BannerSetPosition(BannerPosition::BottomCenter);
    EXPECT_EQ(ads.BannerPositionNow(), BannerPosition::BottomCenter);
    EXPECT_FALSE(ads.FireBannerLoaded());

    // The callbacks are given in the order click, shown, hidden.
    BannerShowOptions show{[&] { heard.push_back("click"); }, [&] { heard.push_back("shown"); },
                           [&] { heard.push_back("hidden"); }};
    // The loaded callback shows the banner from inside itself, so the service must already count
    // it as loaded by then, or the show would be ignored. The options are captured by reference
    // and have to outlive the load.
    ads.BannerLoad("Banner_Android", {[&] {
                                          heard.push_back("loaded");
                                          ads.BannerShow("Banner_Android", show);
                                      },
                                      [&](const std::string& m) { heard.push_back("error " + m); }});
    EXPECT_FALSE(ads.BannerVisible());
    // Nothing is visible yet, so there is no banner to click.
    EXPECT_FALSE(ads.FireBannerClick());
    EXPECT_TRUE(ads.FireBannerLoaded());
    EXPECT_TRUE(ads.BannerVisible());
    EXPECT_TRUE(ads.FireBannerShown());
    EXPECT_TRUE(ads.FireBannerClick());
    // Hiding with false keeps the banner loaded for another show; true, further down, unloads it
    // as well.
    ads.BannerHide(false);
    EXPECT_FALSE(ads.BannerVisible());
    EXPECT_TRUE(ads.BannerLoaded());
    EXPECT_TRUE(ads.FireBannerHidden());
    ads.BannerHide(true);
    EXPECT_FALSE(ads.BannerLoaded());
    // There is a single hidden line although the banner was hidden twice, because the test fired
    // that callback only once.
    EXPECT_EQ(heard, (Lines{"loaded", "shown", "click", "hidden"}));

    // The loaded callback may be null. The error uses up this load, so a success fired afterwards
    // finds nothing waiting.
    ads.BannerLoad("Banner_Android", {nullptr, [&](const std::string& m) { heard.push_back("error " + m); }});
    EXPECT_TRUE(ads.FireBannerError("no fill"));
    EXPECT_FALSE(ads.FireBannerLoaded());
    EXPECT_EQ(heard.back(), "error no fill");
    // The load failed, so the show is ignored and the banner stays out of sight.
    ads.BannerShow("Banner_Android", {});
    EXPECT_FALSE(ads.BannerVisible());
}

// Each guard puts back the service it found when it was made. The inner one is destroyed first, so
// the services return in reverse order, ending with none.
TEST(FakeAdService, ScopedInstallRestoresThePreviousService) {
    Runtime rt;
    EXPECT_EQ(AdService::Current(), nullptr);
    FakeAdService outer, inner;
    {
        ScopedAdService a(outer);
        {
            ScopedAdService b(inner);
            EXPECT_EQ(AdService::Current(), &inner);
        }
        EXPECT_EQ(AdService::Current(), &outer);
    }
    EXPECT_EQ(AdService::Current(), nullptr);
}

// The names are compared as text. AdErrorName is overloaded for the load, show and initialisation
// errors, so one value of each is checked.
TEST(AdServiceNames, EveryValueHasItsLogName) {
    EXPECT_STREQ(AdErrorName(AdLoadError::Timeout), "TIMEOUT");
    EXPECT_STREQ(AdErrorName(AdShowError::AlreadyShowing), "ALREADY_SHOWING");
    EXPECT_STREQ(AdErrorName(AdInitializationError::AdBlockerDetected), "AD_BLOCKER_DETECTED");
    EXPECT_STREQ(AdCompletionName(AdShowCompletionState::COMPLETED), "COMPLETED");
    EXPECT_STREQ(AdCompletionName(AdShowCompletionState::UNKNOWN), "UNKNOWN");
}

}  // namespace
