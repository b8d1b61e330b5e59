// The gem store over the shop: the day's four-slot ad ladder, shared with the main screen.
#include <string>
#include <vector>

#include "LevelPlayingTest.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/UIShop.h"
#include "game/screens/UIStore.h"
#include "game/screens/UITopDiamond.h"

namespace {

using namespace playing;

// Ends in a slash; the button names are appended to it.
constexpr const char* kStore = "UIRoot/UIStore/Panel/";

NormalDataHandler& Data() { return *NormalDataHandler::Instance(); }

// Main screen → shop → a locked background's ad button, as a player reaches the store.
bool OpenStore(GameHarness& game) {
    // Must start on the main screen, with background 3 still locked: a single tap on it brings up
    // the ad button, which leads to the store.
    if (!game.Click("UIRoot/UIMain/Panel/btnCustomize")) return false;
    if (!game.Click("UIRoot/UIShop/Panel/tfTheme/Grid/Theme_3")) return false;
    if (!game.Click("UIRoot/UIShop/Panel/btnThemeAds")) return false;
    return UIMgr::Instance()->IsShow("UIStore");
}

// Goes back by the same way, store to shop to main screen. One back tap is enough, because
// OpenStore tapped the entry once and so no preview is running.
bool CloseStoreToMain(GameHarness& game) {
    return game.Click(std::string(kStore) + "btnClose") && game.Click("UIRoot/UIShop/Panel/btnBack") &&
           UIMgr::Instance()->IsShow("UIMain");
}

// One rung as the player sees it: whether it is next, whether it is paid out, and the text of its
// reward.
struct Slot {
    bool selected;
    bool claimed;
    std::string value;
    // Lets whole ladders be compared in one expectation.
    bool operator==(const Slot&) const = default;
};
// Makes a failed comparison readable: the first rung of a fresh day prints as {selected 20}.
std::ostream& operator<<(std::ostream& os, const Slot& s) {
    return os << "{" << (s.selected ? "selected " : "") << (s.claimed ? "claimed " : "") << s.value << "}";
}

// Reads the rungs in child order, which is the order of the rewards. The store must be open, since
// the screen is used without a check.
std::vector<Slot> Ladder() {
    std::vector<Slot> out;
    engine::GameObject* content = UIMgr::Instance()->FindUI<UIStore>()->tfContent.Get();
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        engine::GameObject* slot = content->Child(i);
        out.push_back({slot->Find("ImageSelected")->ActiveSelf(), slot->Find("ImageClaimed")->ActiveSelf(),
                       slot->Find("ImageGem/Value")->GetComponent<engine::Text>()->text});
    }
    return out;
}

// Reads whether the button accepts taps, not whether it is visible.
bool WatchEnabled() { return UIMgr::Instance()->FindUI<UIStore>()->btnWatch->interactable; }

// The manager keeps offering while its next ad loads; a player taps once the service has one.
bool AdLoaded(GameHarness& game) {
    // Gives the service up to five seconds of game time.
    return game.StepUntil([&] { return game.Ads().IsLoaded("Rewarded_Android"); }, 5.0);
}

// The order matters: the ad has to be loaded before the tap, and the reward comes only once it has
// been watched.
bool WatchInStore(GameHarness& game) {
    return AdLoaded(game) && game.Click(std::string(kStore) + "btnWatch") && WatchAd(game);
}

TEST(Store, LadderOnAFreshDayAfterTwoAdsAfterFourAndOnTheNextDay) {
    // The day is fixed before the game boots, so the ladder cannot roll over in the middle of the
    // test.
    engine::Platform::SetToday({2026, 3, 14});
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(OpenStore(game));
    // On a fresh day nothing is claimed and the first rung is next.
    EXPECT_EQ(Ladder(), (std::vector<Slot>{{true, false, "20"}, {false, false, "30"}, {false, false, "40"},
                                            {false, false, "60"}}));
    EXPECT_TRUE(WatchEnabled());

    // One ad here, one on the main screen: the same ladder.
    ASSERT_TRUE(WatchInStore(game));
    EXPECT_EQ(Data().GoldCount(), 20);
    EXPECT_EQ(UIMgr::Instance()->FindUI<UIShop>()->topDiamondUI->tDiamond->text, "20") << "the shop below follows";
    ASSERT_TRUE(CloseStoreToMain(game));
    auto* freeGem = game.rt().Find("UIRoot/UIMain/Panel/btnFreeGem/tFreeGem");
    ASSERT_NE(freeGem, nullptr);
    // The main screen offers the next rung, 30, because the first was claimed in the store.
    EXPECT_EQ(freeGem->GetComponent<engine::Text>()->text, "30");
    ASSERT_TRUE(AdLoaded(game));
    ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnFreeGem"));
    ASSERT_TRUE(WatchAd(game));
    // 20 from the store and 30 from the main screen make 50.
    EXPECT_EQ(Data().GoldCount(), 50);
    ASSERT_TRUE(OpenStore(game));
    // Two rungs are claimed and the mark has moved to the third, although the ads were watched on
    // different screens.
    EXPECT_EQ(Ladder(), (std::vector<Slot>{{false, true, "20"}, {false, true, "30"}, {true, false, "40"},
                                            {false, false, "60"}}));
    EXPECT_TRUE(WatchEnabled());

    ASSERT_TRUE(WatchInStore(game));
    ASSERT_TRUE(WatchInStore(game));
    // The last two rungs add 40 and 60 to the 50 already held.
    EXPECT_EQ(Data().GoldCount(), 150);
    EXPECT_EQ(Ladder(), (std::vector<Slot>{{false, true, "20"}, {false, true, "30"}, {false, true, "40"},
                                            {false, true, "60"}}));
    EXPECT_FALSE(WatchEnabled());
    // The result of the tap is left unchecked on purpose, since the button is disabled; what
    // counts is the balance after the wait.
    game.Click(std::string(kStore) + "btnWatch");
    game.Seconds(3.0);
    EXPECT_EQ(Data().GoldCount(), 150) << "a locked ladder pays nothing";
    ASSERT_TRUE(CloseStoreToMain(game));
    EXPECT_EQ(game.rt().Find("UIRoot/UIMain/Panel/btnFreeGem"), nullptr) << "the main screen's button is gone too";

    // The day changes while the game is running, and the store is opened anew afterwards. It must
    // show a fresh ladder without a restart.
    engine::Platform::SetToday({2026, 3, 15});
    ASSERT_TRUE(OpenStore(game));
    EXPECT_EQ(Ladder(), (std::vector<Slot>{{true, false, "20"}, {false, false, "30"}, {false, false, "40"},
                                            {false, false, "60"}}));
    EXPECT_TRUE(WatchEnabled());
    // Both close buttons lead back to the shop.
    ASSERT_TRUE(game.Click(std::string(kStore) + "btnClose2"));
    // Only the store closes; the shop it was opened from is in front again.
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIStore"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
    engine::Platform::UseSystemDate();
}

}  // namespace
