// The shop through taps: marks and previews on the board, choosing, the random unlock, leaving.
#include <string>

#include "LevelPlayingTest.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/puzzle/NutBev.h"
#include "game/screens/ThemeItem.h"
#include "game/screens/UIShop.h"
#include "game/screens/UITopDiamond.h"
#include "game/ui/ScreenWidgets.h"

namespace {

using playing::ShowsTheme;

// Ends in a slash so that On and Tap can append a path relative to the shop, such as
// "Panel/btnBack" or "topDiamondUI".
constexpr const char* kShop = "UIRoot/UIShop/";

// Looked up on each call and held nowhere, because the looping tests boot a fresh harness for each
// case.
NormalDataHandler& Data() { return *NormalDataHandler::Instance(); }
// The result is used unchecked below, so call it only after OpenShop has succeeded.
UIShop* Shop() { return UIMgr::Instance()->FindUI<UIShop>(); }

// Needs the main screen in front. It holds only if the tap landed and the shop then shows.
bool OpenShop(GameHarness& game) {
    return game.Click("UIRoot/UIMain/Panel/btnCustomize") && UIMgr::Instance()->IsShow("UIShop");
}
// Asks about the whole chain of parents, so an entry under a closed tab is not on. A path that
// finds no object also gives false.
bool On(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(kShop + path);
    return g && g->ActiveInHierarchy();
}
bool Tap(GameHarness& game, const std::string& path) { return game.Click(kShop + path); }
// Builds the grid path from the id: (true, 3) gives "Panel/tfTheme/Grid/Theme_3" and (false, 2)
// gives "Panel/tfSkin/Grid/Skin_2".
std::string EntryPath(bool theme, int32_t id) {
    return theme ? "Panel/tfTheme/Grid/Theme_" + std::to_string(id) : "Panel/tfSkin/Grid/Skin_" + std::to_string(id);
}
// Looks the id up with count first, so that an unknown id gives null instead of being indexed. The
// shop must be open, since its own dictionaries are read.
ThemeItem* Entry(bool theme, int32_t id) {
    auto& dic = theme ? Shop()->dicAllThemeItem : Shop()->dicAllSkinItem;
    return dic.count(id) ? dic[id].Get() : nullptr;
}
bool Marked(const engine::Ref<engine::GameObject>& mark) { return ScreenWidgets::IsShown(mark); }

// Which of the three shared actions shows: "ads", "select", "selected" or "" for none.
std::string Action(GameHarness& game) {
    // Names are joined, not returned at the first hit. If two buttons showed at once the result
    // would be "adsselect", which equals none of the expected words, so one comparison also proves
    // the other two hidden.
    std::string shown;
    for (auto [path, name] : {std::pair{"Panel/btnThemeAds", "ads"}, std::pair{"Panel/btnThemeSelect", "select"},
                              std::pair{"Panel/btnThemeSelected", "selected"}})
        if (On(game, path)) shown += name;
    return shown;
}

// True only when each nut on each stick shows the model of this skin. Ids start at 1 and children
// at 0, so skin 2 must show child 1; an id below 1 is not allowed.
bool ShowsSkin(int32_t skinId) {
    int nuts = 0;
    for (auto& s : LevelPlayMgr::Instance()->listStickBev)
        for (auto& ref : s->listNutBev) {
            NutBev* n = ref.Get();
            // A nut without a model root fails the whole check instead of being passed over.
            if (!n || !n->modelRoot || n->ShownSkin() != n->modelRoot->Child(size_t(skinId - 1))) return false;
            ++nuts;
        }
    // A board without nuts would pass the loop untouched, so at least one nut must have been
    // compared.
    return nuts > 0;
}

// Lets one test body serve both tabs: themes are judged by the shared helper, skins nut by nut.
bool ShowsItem(bool theme, int32_t id) { return theme ? ShowsTheme(id) : ShowsSkin(id); }

// Converted to int so that the tests can add and compare with signed numbers.
int OwnedCount(bool theme) {
    return int(theme ? Data().GetUnlockedBackGroundId().size() : Data().GetUnlockedNutId().size());
}

// Runs the same steps for a theme and a skin that a fresh start leaves locked. The order matters:
// the first tap only marks, the second previews, the first back ends the preview and the second
// leaves the shop.
TEST(Shop, LockedItemIsMarkedOnTheFirstTapPreviewedOnTheSecondAndBackUndoesItInTwoSteps) {
    struct Case {
        bool theme;
        int32_t locked;
    };
    for (Case c : {Case{true, 3}, Case{false, 2}}) {
        SCOPED_TRACE(c.theme ? "theme" : "skin");
        GameHarness game;
        ASSERT_TRUE(game.BootToMainScreen());
        // Read before the shop opens, so the later checks compare the board with what was in use
        // before any tap.
        const int32_t chosen = c.theme ? Data().CurrSelectBackGroundId() : Data().CurrSelectNutId();
        ASSERT_TRUE(OpenShop(game));
        // The shop opens on the themes tab, so only the skin case has to switch.
        if (!c.theme) {
            ASSERT_TRUE(Tap(game, "Panel/btnSkin"));
        }
        EXPECT_EQ(Action(game), "selected");
        EXPECT_TRUE(Marked(Entry(c.theme, chosen)->goSelected));
        // This pointer is reused after each tap, so the marks are read from the same entry
        // throughout.
        ThemeItem* item = Entry(c.theme, c.locked);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(Marked(item->goLocked));

        ASSERT_TRUE(Tap(game, EntryPath(c.theme, c.locked)));
        EXPECT_TRUE(Marked(item->goLockedSelecting));
        EXPECT_TRUE(Marked(item->goPreview));
        // A locked entry gets its own selecting mark; the plain one belongs to owned entries.
        EXPECT_FALSE(Marked(item->goSelecting));
        EXPECT_EQ(Action(game), "ads");
        // One tap must leave the board alone: no preview runs and the chosen item is still shown.
        EXPECT_FALSE(Shop()->bPreviewing);
        EXPECT_TRUE(ShowsItem(c.theme, chosen));

        ASSERT_TRUE(Tap(game, EntryPath(c.theme, c.locked)));
        EXPECT_TRUE(Shop()->bPreviewing);
        // The backdrop has to go, or the board under the shop could not be seen.
        EXPECT_FALSE(Shop()->imgShopBG->enabled());
        EXPECT_FALSE(On(game, "Panel/tfBG"));
        EXPECT_TRUE(ShowsItem(c.theme, c.locked));
        // Nothing but the back button stays over the board being previewed.
        for (const char* over : {"Panel/tfTheme", "Panel/tfSkin", "Panel/btnTheme", "Panel/btnSkin",
                                 "Panel/btnThemeRandom", "topDiamondUI"})
            EXPECT_FALSE(On(game, over)) << over;
        EXPECT_EQ(Action(game), "");
        EXPECT_TRUE(On(game, "Panel/btnBack"));

        ASSERT_TRUE(Tap(game, "Panel/btnBack"));
        // Fatal on failure, because the checks that follow read the shop again.
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
        EXPECT_FALSE(Shop()->bPreviewing);
        EXPECT_TRUE(Shop()->imgShopBG->enabled());
        EXPECT_TRUE(On(game, "Panel/tfBG"));
        EXPECT_TRUE(ShowsItem(c.theme, c.locked)) << "the preview stays behind the backdrop";
        EXPECT_TRUE(On(game, c.theme ? "Panel/tfTheme" : "Panel/tfSkin"));
        EXPECT_FALSE(On(game, c.theme ? "Panel/tfSkin" : "Panel/tfTheme")) << "the other tab stays closed";
        EXPECT_TRUE(On(game, "topDiamondUI"));
        // The locked entry is still the one last tapped, so its ad button returns with the panel.
        EXPECT_EQ(Action(game), "ads");

        ASSERT_TRUE(Tap(game, "Panel/btnBack"));
        EXPECT_FALSE(UIMgr::Instance()->IsShow("UIShop"));
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
        // Leaving puts the chosen item back on the board, and the preview has not unlocked
        // anything.
        EXPECT_TRUE(ShowsItem(c.theme, chosen));
        EXPECT_FALSE(c.theme ? Data().CheckBackGroundUnlock(c.locked) : Data().CheckNutUnlock(c.locked));
    }
}

TEST(Shop, TheItemInUseShowsItsLabelAndAnOwnedOneIsChosenWithTheSelectButton) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    // Owned before the shop opens, so entry 3 is offered for selection and not for an ad.
    Data().AddUnlockedBackGroundId(3);
    ASSERT_TRUE(OpenShop(game));
    // Background 11 is in use on a fresh start. The second tap would start a preview on a locked
    // entry and hide the actions; here "selected" has to stay.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Tap(game, EntryPath(true, 11)));
        EXPECT_EQ(Action(game), "selected");
    }
    ASSERT_TRUE(Tap(game, EntryPath(true, 3)));
    // The selecting mark moves from 11 to 3, while the choice itself does not change until the
    // select button is tapped.
    EXPECT_TRUE(Marked(Entry(true, 3)->goSelecting));
    EXPECT_FALSE(Marked(Entry(true, 11)->goSelecting));
    EXPECT_FALSE(Marked(Entry(true, 3)->goPreview));
    EXPECT_EQ(Action(game), "select");
    ASSERT_TRUE(Tap(game, "Panel/btnThemeSelect"));
    EXPECT_EQ(Action(game), "selected");
    // The choice must arrive in three places: the saved data, the marks on both entries and the
    // board.
    EXPECT_EQ(Data().CurrSelectBackGroundId(), 3);
    EXPECT_TRUE(Marked(Entry(true, 3)->goSelected));
    EXPECT_FALSE(Marked(Entry(true, 11)->goSelected));
    EXPECT_TRUE(ShowsTheme(3));
    // Badges on the first five themes only, never on skins.
    EXPECT_TRUE(Marked(Entry(true, 5)->goTag));
    EXPECT_FALSE(Marked(Entry(true, 6)->goTag));
    EXPECT_FALSE(Marked(Entry(false, 1)->goTag));
    // Unlike a preview, a real choice survives leaving the shop.
    ASSERT_TRUE(Tap(game, "Panel/btnBack"));
    EXPECT_TRUE(ShowsTheme(3));
}

// The action buttons follow the last tap in either tab; the select button must not hand over the
// other tab's locked entry.
TEST(Shop, SelectAfterSwitchingTabsNeverChoosesALockedItem) {
    // Sets up the mix-up: locked theme 3 is the last tap in one tab, owned skin 2 the last tap in
    // the other. The select button appears because of the skin and is then tapped with the themes
    // tab open.
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    Data().AddUnlockedNutId(2);
    ASSERT_TRUE(OpenShop(game));
    ASSERT_TRUE(Tap(game, EntryPath(true, 3)));
    ASSERT_TRUE(Tap(game, "Panel/btnSkin"));
    ASSERT_TRUE(Tap(game, EntryPath(false, 2)));
    EXPECT_EQ(Action(game), "select");
    ASSERT_TRUE(Tap(game, "Panel/btnTheme"));
    ASSERT_TRUE(Tap(game, "Panel/btnThemeSelect"));
    // Neither pending entry may be taken: the background stays 11, theme 3 stays locked and the
    // skin stays 6.
    EXPECT_EQ(Data().CurrSelectBackGroundId(), 11);
    EXPECT_FALSE(Data().CheckBackGroundUnlock(3));
    EXPECT_EQ(Data().CurrSelectNutId(), 6);
}

TEST(Shop, RandomUnlockForExactlyOneHundredFiftyGemsUnlocksOneLockedItemOfTheOpenTab) {
    for (bool theme : {true, false}) {
        SCOPED_TRACE(theme ? "themes" : "skins");
        GameHarness game;
        ASSERT_TRUE(game.BootToMainScreen());
        // Exactly the price, so the draw must be allowed at the boundary and leave 150 - 150 = 0.
        Data().SetGoldCount(150);
        // Both tabs are counted, to show that the closed one gains nothing.
        const int ownedThemes = OwnedCount(true), ownedSkins = OwnedCount(false);
        ASSERT_TRUE(OpenShop(game));
        if (!theme) {
            ASSERT_TRUE(Tap(game, "Panel/btnSkin"));
        }
        ASSERT_TRUE(Tap(game, "Panel/btnThemeRandom"));
        EXPECT_EQ(Data().GoldCount(), 0);
        EXPECT_EQ(OwnedCount(true), ownedThemes + (theme ? 1 : 0));
        EXPECT_EQ(OwnedCount(false), ownedSkins + (theme ? 0 : 1));
        const std::vector<int32_t> owned = theme ? Data().GetUnlockedBackGroundId() : Data().GetUnlockedNutId();
        // The draw is random, so the id is read back from the list. This relies on a new unlock
        // being added at the end.
        const int32_t won = owned.back();
        ThemeItem* item = Entry(theme, won);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(Marked(item->goLocked));
        ASSERT_TRUE(On(game, "tfPopupRewardTheme"));
        auto* icon = game.rt().Find(std::string(kShop) + "tfPopupRewardTheme/Panel/Frame/newUnlockThemeIcon");
        // The popup must show the picture of the very item that was won, so it is compared with
        // the icon of that entry.
        EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite, item->imgIcon->sprite);
        ASSERT_FALSE(game.Analytics().events.empty());
        EXPECT_EQ(game.Analytics().events.back().kind, "design");
        EXPECT_EQ(game.Analytics().events.back().name, theme ? "RandomBgTheme" : "RandomNutSkin");
        // The gem label has to follow the payment while the shop stays open.
        EXPECT_EQ(Shop()->topDiamondUI->tDiamond->text, "0");

        // Using the prize from the popup closes it and chooses the item with no further tap on the
        // select button.
        ASSERT_TRUE(Tap(game, "tfPopupRewardTheme/Panel/btnUseThemeNow"));
        EXPECT_FALSE(On(game, "tfPopupRewardTheme"));
        EXPECT_EQ(theme ? Data().CurrSelectBackGroundId() : Data().CurrSelectNutId(), won);
        EXPECT_TRUE(Marked(item->goSelected));
        EXPECT_EQ(Action(game), "selected");
        EXPECT_TRUE(ShowsItem(theme, won));
    }
}

TEST(Shop, RandomUnlockWithNothingLeftOrTooFewGemsTakesNothing) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    // Owning each skin in the table leaves nothing to draw, although 500 gems would cover the
    // price.
    for (const auto& [id, row] : DTSkin::Instance()->dicSkins) Data().AddUnlockedNutId(id);
    Data().SetGoldCount(500);
    ASSERT_TRUE(OpenShop(game));
    ASSERT_TRUE(Tap(game, "Panel/btnSkin"));
    // Counted just before the tap, so that only an event sent by the refused draw would change it.
    const size_t events = game.Analytics().events.size();
    ASSERT_TRUE(Tap(game, "Panel/btnThemeRandom"));
    EXPECT_EQ(Data().GoldCount(), 500);
    EXPECT_FALSE(On(game, "tfPopupRewardTheme"));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIStore"));
    EXPECT_EQ(game.Analytics().events.size(), events);

    // Short of gems on the themes tab: the store opens over the shop and nothing is spent.
    Data().SetGoldCount(149);
    // 149 is one gem below the price. The themes tab is used because it still has locked items, so
    // the shortage is what stops the draw.
    const int themes = OwnedCount(true);
    ASSERT_TRUE(Tap(game, "Panel/btnTheme"));
    ASSERT_TRUE(Tap(game, "Panel/btnThemeRandom"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIStore"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
    EXPECT_EQ(Data().GoldCount(), 149);
    EXPECT_EQ(OwnedCount(true), themes);
}

TEST(Shop, TenthActivationOfTheThemesTabInOneOpeningAddsTenThousandGemsAndEveryOneAfter) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(OpenShop(game));
    // Opening the shop is itself the first activation of the themes tab, so the taps are numbered
    // from 2.
    for (int tap = 2; tap <= 11; ++tap) {
        ASSERT_TRUE(Tap(game, "Panel/btnTheme"));
        // Tap 9 still expects 0, tap 10 gives (10 - 9) * 10000 = 10000 and tap 11 gives 20000.
        const int expected = tap < 10 ? 0 : (tap - 9) * 10000;
        EXPECT_EQ(Data().GoldCount(), expected) << "activation " << tap;
    }
    EXPECT_EQ(Shop()->topDiamondUI->tDiamond->text, "20000");
    ASSERT_TRUE(Tap(game, "Panel/btnBack"));
    ASSERT_TRUE(OpenShop(game));
    // Stops at the ninth activation. Had the count run on from 11, each of these taps would have
    // added gems.
    for (int tap = 2; tap <= 9; ++tap) ASSERT_TRUE(Tap(game, "Panel/btnTheme"));
    EXPECT_EQ(Data().GoldCount(), 20000) << "the count starts again with each opening";
}

}  // namespace
