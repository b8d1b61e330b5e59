// The main screen's free-gem ladder over a day and into the next, with real local ads; the gem
// counter's count-up fly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHarness.h"
#include "LevelPlayingTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/screens/UIMain.h"
#include "game/screens/UITopDiamond.h"
#include "game/services/RewardAdMgr.h"

namespace {

// Pins the engine's date for as long as the object lives. The date is set through static calls, so
// without the destructor the pinned day would outlast the test and reach whatever runs next in the
// process.
struct DateScope {
    explicit DateScope(engine::LocalDate d) { engine::Platform::SetToday(d); }
    ~DateScope() { engine::Platform::UseSystemDate(); }
};

class MainScreen : public ::testing::Test {
protected:
    // A failed boot is fatal here, and gtest then skips the test body, so no test runs against a
    // half-started game.
    void SetUp() override { ASSERT_TRUE(game.BootToMainScreen()); }

    // Gives "(hidden)" only when Find returns null; unlike the balance lookup in the ladder test,
    // it does not check whether the label is active.
    std::string FreeGemText() {
        engine::GameObject* t = game.rt().Find("UIRoot/UIMain/Panel/btnFreeGem/tFreeGem");
        return t ? t->GetComponent<engine::Text>()->text : std::string("(hidden)");
    }
    // Watches one rewarded ad to its end (or skips it) through the overlay's own buttons.
    void WatchAd(bool toTheEnd) {
        // The manager still says loaded while the next ad loads; a player waits for it to be ready.
        ASSERT_TRUE(game.StepUntil(
            [this] { return RewardAdMgr::Instance()->bLoaded && game.Ads().IsLoaded("Rewarded_Android"); }, 5));
        // The ASSERT macros here return from this helper only. The calling test carries on, so its
        // own checks on gold and events still run after a failure.
        ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnFreeGem"));
        ASSERT_TRUE(game.StepUntil([this] { return game.rt().Find("LocalAdOverlay") != nullptr; }, 2));
        if (toTheEnd) {
            // The qualification is needed: inside this class a bare WatchAd names this member, not
            // the shared helper.
            ASSERT_TRUE(playing::WatchAd(game));
        } else {
            ASSERT_TRUE(game.Click("LocalAdOverlay/btnSkip"));
            game.Frames(3);
        }
    }
    // Counts over the whole recorded list, so the result is a running total, not the events of the
    // last ad.
    int RewardEvents() {
        int n = 0;
        for (const auto& e : game.Analytics().events) n += e.kind == "ad" && e.name.find("Reward") != std::string::npos;
        return n;
    }

    // Must stay declared before game. Members are built in order and destroyed in reverse, so the
    // date is already pinned when the harness is constructed and is released only after the
    // harness is gone.
    DateScope day{{2026, 12, 22}};
    GameHarness game;
};

}  // namespace

TEST_F(MainScreen, FreeGemLadderPaysTwentyThirtyFortySixtyThenHidesUntilTheNextDay) {
    NormalDataHandler* data = NormalDataHandler::Instance();
    // The button's amount is an ad's, marked as the other ad buttons are; the balance stands apart.
    auto shown = [&](const std::string& path) {
        engine::GameObject* go = game.rt().Find("UIRoot/UIMain/Panel/" + path);
        return go && go->ActiveInHierarchy();
    };
    auto balance = [&] {
        engine::GameObject* t = game.rt().Find("UIRoot/UIMain/Panel/topDiamondUI/tDiamond");
        return t && t->ActiveInHierarchy() ? t->GetComponent<engine::Text>()->text : std::string("(hidden)");
    };
    EXPECT_TRUE(shown("btnFreeGem/Ad/Video"));
    EXPECT_EQ(balance(), "0");
    const int amounts[] = {20, 30, 40, 60};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FreeGemText(), std::to_string(amounts[i]));
        // Read before the ad, since the reward adds to it: the balance runs 0, 20, 50, 90 and ends
        // at 150.
        const int before = data->GoldCount();
        WatchAd(true);
        EXPECT_EQ(data->GoldCount(), before + amounts[i]);
        EXPECT_EQ(RewardEvents(), i + 1);
        // The stored count is checked at once, but the label climbs towards it over several
        // frames, so it is polled for up to three seconds.
        EXPECT_TRUE(game.StepUntil([&] { return balance() == std::to_string(before + amounts[i]); }, 3.0))
            << "the balance counts up to " << before + amounts[i] << ", shows " << balance();
    }
    EXPECT_EQ(FreeGemText(), "(hidden)");
    EXPECT_EQ(data->StoreAdWatchCount(), 4);

    // The date moves before the screen is closed and reopened, so the new UIMain opens on the new
    // day and the ladder is back at its first step, 20.
    engine::Platform::SetToday({2026, 12, 23});
    UIMgr::Instance()->CloseUI<UIMain>(true);
    game.Frames(1);
    UIMgr::Instance()->OpenUI<UIMain>(nullptr);
    game.Frames(2);
    EXPECT_EQ(FreeGemText(), "20");
}

TEST_F(MainScreen, ASkippedAdPaysNothingSaysSoAndTheLadderStays) {
    const int before = NormalDataHandler::Instance()->GoldCount();
    WatchAd(false);
    auto notice = [&] {
        engine::GameObject* t = game.rt().Find("AdClosedNotice/Panel/tMessage");
        return t && t->ActiveInHierarchy() ? t->GetComponent<engine::Text>()->text : std::string();
    };
    EXPECT_EQ(notice(), "No reward: the ad was closed early");
    // Leaves time for a late reward to show up before the gold and events are checked as
    // unchanged.
    game.Seconds(1.5);
    EXPECT_EQ(NormalDataHandler::Instance()->GoldCount(), before);
    EXPECT_EQ(RewardEvents(), 0);
    EXPECT_EQ(FreeGemText(), "20");
    game.Seconds(1.5);
    EXPECT_EQ(notice(), "") << "gone after a moment";
}

TEST_F(MainScreen, GemCounterCountsUpOneGemAtATime) {
    std::string error;
    auto tpl = engine::TemplateAsset::Parse(R"({"root": {"name": "Counter", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "UITopDiamond", "props": {"tDiamond": "tDiamond", "tfDiamondEffect": "Effect", "tfDiamondIcon": "Icon"}}],
      "children": [
        {"name": "tDiamond", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Icon", "position": [300, 0, 0], "components": [{"type": "RectTransform"}]},
        {"name": "Effect", "children": [{"name": "g0"}, {"name": "g1"}, {"name": "g2"}, {"name": "g3"}, {"name": "g4"},
                                        {"name": "g5"}, {"name": "g6"}, {"name": "g7"}, {"name": "g8"}, {"name": "g9"}]}]}})",
                                            "counter.json", error);
    ASSERT_TRUE(tpl) << error;
    engine::GameObject* counter = game.rt().Instantiate(*tpl);
    ASSERT_NE(counter, nullptr);
    auto* widget = counter->GetComponent<UITopDiamond>();
    auto* text = counter->Find("tDiamond")->GetComponent<engine::Text>();

    // The two calls give the fly its range: the label is expected to start at 100 although 110 is
    // already stored. The difference of ten matches the ten children of Effect.
    NormalDataHandler::Instance()->SetGoldCount(100);
    NormalDataHandler::Instance()->SetGoldCount(110);
    // Drops earlier sounds so that the landings counted below come from this fly alone.
    engine::Audio::ClearRecord();
    widget->PlayDiamondFly();
    // Sampled before any frame runs, to catch the starting value. The loop then adds a text only
    // when it changes, so a frame that jumped two gems would leave a gap and fail the comparison.
    std::vector<std::string> shown{text->text};
    for (int f = 0; f < 90; ++f) {
        game.Frames(1);
        if (text->text != shown.back()) shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "101", "102", "103", "104", "105", "106", "107", "108", "109",
                                               "110"}));
    int landings = 0;
    for (const auto& s : engine::Audio::Record()) landings += s.address.find("102") != std::string::npos;
    EXPECT_EQ(landings, 10);
}

// The remove-ads buttons have nothing to sell: a button that does nothing is not shown at all.
TEST_F(MainScreen, NoRemoveAdsButtonIsShownOnTheMainOrPlayingScreen) {
    auto shown = [&](const std::string& path) {
        engine::GameObject* go = game.rt().Find(path);
        return go && go->ActiveInHierarchy();
    };
    // Proves the screen is up first; otherwise the hidden-button check below would also pass on a
    // missing screen. The pause button does the same for the playing screen.
    ASSERT_TRUE(shown("UIRoot/UIMain/Panel/btnTapToStart"));
    EXPECT_FALSE(shown("UIRoot/UIMain/Panel/btnRemoveADs"));
    ASSERT_TRUE(playing::StartLevel(game));
    ASSERT_TRUE(shown(std::string(playing::kScreen) + "btnPause"));
    EXPECT_FALSE(shown(std::string(playing::kScreen) + "btnRemoveAds"));
}
