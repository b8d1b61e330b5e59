// The offline ad service, headless: answers on later frames, the overlay above every screen, clicks
// through the screen toolkit, and the banner strip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Runs the ad service on a headless Runtime and compares the callbacks, in order, with exact lists
// of lines. Heard writes the start-up, load and show callbacks into one list, so their order
// across kinds counts too. Ready starts the service and loads a unit, ShowAndStart needs that
// loaded ad, and both clear the list so that a test sees just what follows. Requests are answered
// while the runtime steps frames, so a test calls, steps and then reads the lines; the banner
// reports through lambdas into a list of its own.
struct Heard : IAdInitializationListener, IAdLoadListener, IAdShowListener {
    Lines lines;
    void OnInitializationComplete() override { lines.push_back("init ok"); }
    void OnInitializationFailed(AdInitializationError e, const std::string&) override {
        lines.push_back(std::string("init failed ") + AdErrorName(e));
    }
    void OnAdLoaded(const std::string& id) override { lines.push_back("loaded " + id); }
    void OnAdFailedToLoad(const std::string& id, AdLoadError e, const std::string&) override {
        lines.push_back("load failed " + id + " " + AdErrorName(e));
    }
    void OnShowFailure(const std::string& id, AdShowError e, const std::string&) override {
        lines.push_back("show failed " + id + " " + AdErrorName(e));
    }
    void OnShowStart(const std::string& id) override { lines.push_back("start " + id); }
    void OnShowClick(const std::string& id) override { lines.push_back("click " + id); }
    void OnShowComplete(const std::string& id, AdShowCompletionState s) override {
        lines.push_back("complete " + id + " " + AdCompletionName(s));
    }
    void OnShowRewardEarned(const std::string& id) override { lines.push_back("earned " + id); }
};

const std::string kUnit = "Rewarded_Android";
// A path of parent and child names joined by a slash, the form that both ClickButton and Find
// take.
const std::string kSkip = std::string(LocalAdService::kOverlayName) + "/btnSkip";
const std::string kClose = std::string(LocalAdService::kOverlayName) + "/btnClose";

class LocalAdServiceTest : public ::testing::Test {
protected:
    // The switch is static and so outlives the fixture; the destructor turns stderr back on for
    // the tests that follow.
    LocalAdServiceTest() { Log::SetStderr(false); }
    ~LocalAdServiceTest() override { Log::SetStderr(true); }

    // Started and holding a loaded rewarded ad.
    void Ready() {
        ads.Initialize("5831206", false, &heard);
        // Asked before start-up has finished, the load waits for it, so the single step below
        // covers both answers.
        ads.Load(kUnit, &heard);
        rt.StepSeconds(LocalAdService::kLoadSeconds + 0.1);
        ASSERT_EQ(heard.lines, (Lines{"init ok", "loaded " + kUnit}));
        heard.lines.clear();
    }
    void ShowAndStart() {
        ads.Show(kUnit, &heard);
        // The overlay exists as soon as Show returns, while the start callback waits for the next
        // frame.
        ASSERT_NE(ads.Overlay(), nullptr);
        rt.StepFrames(1);
        ASSERT_EQ(heard.lines, Lines{"start " + kUnit});
        heard.lines.clear();
    }
    // A screen of the game's own with a button covering the middle of the window.
    Button* GameScreenButton(int& clicks) {
        GameObject* screen = GameObject::Create("UIMain");
        // A high order, so that the overlay has to rank above a screen that already sits well up.
        screen->AddComponent<Canvas>()->SetSortingOrder(500);
        screen->AddComponent<RectTransform>();
        GameObject* go = GameObject::Create("btnPlay", screen);
        go->AddComponent<RectTransform>()->SetStretch();
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // The listener keeps a reference to the caller's counter, which must live for as long as
        // taps can reach the button.
        b->AddListener([&clicks] { ++clicks; });
        return b;
    }

    // Declared before the service, so it is built first and destroyed after it; the service can
    // still take its frame hook out.
    Runtime rt;
    // The countdown in seconds: the label starts at "Reward in 3 s" and the reward comes between
    // 2.9 and 3.1 s.
    LocalAdService ads{3.0};
    Heard heard;
};

TEST_F(LocalAdServiceTest, StartsOnTheNextFrameAndLoadsAMomentLater) {
    ads.Load(kUnit, &heard);  // before any start-up: refused
    ads.Initialize("5831206", false, &heard);
    ads.Load(kUnit, &heard);  // during start-up: waits for it
    EXPECT_TRUE(heard.lines.empty()) << "never inside the call";
    EXPECT_FALSE(ads.IsInitialized());
    rt.StepFrames(1);
    // Answers keep the order of the calls: the refused load was asked first. The second load is
    // not in the list yet, as its loading time has still to pass.
    EXPECT_EQ(heard.lines, (Lines{"load failed " + kUnit + " INITIALIZE_FAILED", "init ok"}));
    EXPECT_TRUE(ads.IsInitialized());
    // Stops 0.1 s short of the loading time; the 0.2 s step after it then crosses that point.
    rt.StepSeconds(LocalAdService::kLoadSeconds - 0.1);
    EXPECT_FALSE(ads.IsLoaded(kUnit));
    rt.StepSeconds(0.2);
    EXPECT_EQ(heard.lines.back(), "loaded " + kUnit);
    EXPECT_TRUE(ads.IsLoaded(kUnit));
}

TEST_F(LocalAdServiceTest, RefusesBadRequestsOnALaterFrame) {
    ads.Initialize("", false, &heard);
    rt.StepFrames(1);
    EXPECT_EQ(heard.lines, Lines{"init failed INVALID_ARGUMENT"});
    EXPECT_FALSE(ads.IsInitialized());
    heard.lines.clear();
    // A refused start-up does not block a later one with a proper id.
    Ready();
    ads.Load("", &heard);
    ads.Show("Interstitial_Android", &heard);
    // This call takes the one place at once, before its start is reported, so the same call on the
    // next line is already refused.
    ads.Show(kUnit, &heard);
    ads.Show(kUnit, &heard);  // one ad at a time
    EXPECT_TRUE(heard.lines.empty());
    rt.StepFrames(1);
    // The two spaces in the first line surround the empty unit id.
    EXPECT_EQ(heard.lines, (Lines{"load failed  INVALID_ARGUMENT", "show failed Interstitial_Android NOT_READY",
                                  "start " + kUnit, "show failed " + kUnit + " ALREADY_SHOWING"}));
}

TEST_F(LocalAdServiceTest, TheOverlayCoversEveryScreenAndTakesTheirTaps) {
    int gameClicks = 0;
    Button* play = GameScreenButton(gameClicks);
    Ready();
    ShowAndStart();
    const Canvas* overlay = ads.Overlay()->GetComponent<Canvas>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(Canvas::SortedRoots(rt).back(), overlay);
    for (const Canvas* c : rt.Ui().canvases.All()) {
        if (c != overlay) {
            // Strictly less, since a tie would leave it open which canvas lies on top.
            EXPECT_LT(c->EffectiveOrder(), overlay->EffectiveOrder());
        }
    }
    EXPECT_EQ(ads.Overlay()->GetScene(), rt.KeepAliveScene());

    // Near a corner, where only the ad's backdrop lies over the game's button.
    const UiRect under = play->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    // The tap lands 20 units in from the minimum corner on both axes. It is only queued here and
    // takes effect in the frames stepped next.
    rt.input().QueueTap(under.min + glm::vec2(20.0f));
    rt.StepFrames(3);
    EXPECT_EQ(gameClicks, 0) << "a tap on the ad never reaches the game";
    EXPECT_NE(ads.Overlay(), nullptr);
}

TEST_F(LocalAdServiceTest, SkipBeforeTheCountdownEndsIsASkippedView) {
    Ready();
    ShowAndStart();
    // ClickButton returns false when it has no such button to click, which is how the tests check
    // that one is absent.
    EXPECT_FALSE(ClickButton(kClose)) << "no close button while the countdown runs";
    EXPECT_EQ(rt.Find(std::string(LocalAdService::kOverlayName) + "/Countdown")->GetComponent<Text>()->text,
              "Reward in 3 s");
    ASSERT_TRUE(ClickButton(kSkip));
    rt.StepFrames(3);
    EXPECT_EQ(heard.lines, Lines{"complete " + kUnit + " SKIPPED"});
    // The completion is reported first; the overlay may take one more frame to go.
    rt.StepFrames(1);
    EXPECT_EQ(ads.Overlay(), nullptr);
    EXPECT_TRUE(ads.IsLoaded(kUnit)) << "an ad not watched may be shown again";
}

TEST_F(LocalAdServiceTest, CloseAfterTheCountdownIsACompletedView) {
    int gameClicks = 0;
    GameScreenButton(gameClicks);
    Ready();
    ShowAndStart();
    rt.StepSeconds(2.9);
    EXPECT_GT(ads.SecondsLeft(), 0.0);
    EXPECT_TRUE(heard.lines.empty());
    rt.StepSeconds(0.2);
    // About 3.1 s have passed against a countdown of 3, so the exact zero shows that the time left
    // stops there and does not turn negative.
    EXPECT_EQ(ads.SecondsLeft(), 0.0);
    // Earned as the overlay says so, once; the countdown alone completes nothing.
    EXPECT_EQ(heard.lines, Lines{"earned " + kUnit});
    // A further second must neither repeat the reward nor close the ad by itself.
    rt.StepSeconds(1.0);
    EXPECT_EQ(heard.lines, Lines{"earned " + kUnit});
    EXPECT_FALSE(ClickButton(kSkip));
    ASSERT_TRUE(ClickButton(kClose));
    rt.StepFrames(3);
    EXPECT_EQ(heard.lines, (Lines{"earned " + kUnit, "complete " + kUnit + " COMPLETED"}));
    EXPECT_EQ(gameClicks, 0);
    EXPECT_FALSE(ads.IsLoaded(kUnit)) << "a watched ad is used up";
    rt.StepFrames(1);
    // Searches the runtime by name, so it proves that the object itself is gone and not just the
    // service's pointer to it.
    EXPECT_EQ(rt.Find(LocalAdService::kOverlayName), nullptr);
}

TEST_F(LocalAdServiceTest, TappingTheAdReportsAClick) {
    Ready();
    ShowAndStart();
    ASSERT_TRUE(ClickButton(std::string(LocalAdService::kOverlayName) + "/Body"));
    rt.StepFrames(3);
    EXPECT_EQ(heard.lines, Lines{"click " + kUnit});
    // A click is reported without ending the ad.
    EXPECT_NE(ads.Overlay(), nullptr);
}

TEST_F(LocalAdServiceTest, TheBannerIsAStripAtTheBottomCentreOnceLoaded) {
    Lines banner;
    ads.Initialize("5831206", false, &heard);
    ads.BannerSetPosition(BannerPosition::BottomCenter);
    ads.BannerLoad("Banner_Android", {[&] { banner.push_back("loaded"); }, [&](const std::string& m) {
                                          banner.push_back("error " + m);
                                      }});
    ads.BannerShow("Banner_Android", {});  // not loaded yet: nothing to show
    rt.StepSeconds(LocalAdService::kLoadSeconds + 0.1);
    ASSERT_EQ(banner, Lines{"loaded"});
    // The earlier show request was not remembered: loading alone brings up no strip.
    EXPECT_EQ(ads.BannerStrip(), nullptr);

    ads.BannerShow("Banner_Android", {[&] { banner.push_back("click"); }, [&] { banner.push_back("shown"); },
                                      [&] { banner.push_back("hidden"); }});
    ASSERT_NE(ads.BannerStrip(), nullptr);
    EXPECT_EQ(banner, Lines{"loaded"});
    rt.StepFrames(1);
    EXPECT_EQ(banner.back(), "shown");
    const UiRect r = rt.Find(std::string(LocalAdService::kBannerName) + "/Strip")->GetComponent<RectTransform>()->ScreenRect();
    // Screen y grows upwards here, so a minimum of 0 puts the strip on the bottom edge.
    EXPECT_NEAR(r.min.y, 0.0f, 0.5f);
    EXPECT_NEAR(r.Center().x, rt.ScreenWidth() / 2.0f, 0.5f);
    EXPECT_GT(r.Size().y, 0.0f);
    EXPECT_LT(r.max.y, rt.ScreenHeight() / 8.0f);

    ASSERT_TRUE(ClickButton(std::string(LocalAdService::kBannerName) + "/Strip"));
    rt.StepFrames(3);
    EXPECT_EQ(banner.back(), "click");
    ads.BannerHide(false);
    // The strip goes within the call, while the hidden callback comes on the next frame.
    EXPECT_EQ(ads.BannerStrip(), nullptr);
    rt.StepFrames(1);
    EXPECT_EQ(banner.back(), "hidden");
}

TEST_F(LocalAdServiceTest, ABannerWithoutAStartUpFails) {
    std::string error;
    // The success callback does nothing, so a wrongly successful load would leave the error empty
    // and fail the last check.
    ads.BannerLoad("Banner_Android", {[] {}, [&](const std::string& m) { error = m; }});
    EXPECT_TRUE(error.empty());
    rt.StepFrames(1);
    EXPECT_EQ(error, "ads are not initialised");
}

}  // namespace

namespace {

// The service answers on the runtime it was first used in; let go while a newer one exists, it
// still takes its frame hook out of its own, which goes on without it.
TEST(LocalAdServiceRuntimes, LetGoWhileANewerRuntimeExistsItLeavesNothingInItsOwn) {
    Log::SetStderr(false);
    Runtime older;
    Heard heard;
    auto ads = std::make_unique<LocalAdService>();
    // This first use ties the service to `older`, so it has to come before `newer` is created.
    ads->Initialize("", false, &heard);  // a refusal, answered on the next frame of `older`
    Runtime newer;
    ads.reset();
    // The refusal was due on the first of these frames; letting the service go drops it, and no
    // hook may call into the freed object.
    older.StepFrames(2);
    EXPECT_TRUE(heard.lines.empty());
    Log::SetStderr(true);
}

}  // namespace
