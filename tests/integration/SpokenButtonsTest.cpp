// Every button the keys reach says what it is as the focus comes to it: its label, or for a button
// that shows only an icon the name it carries for readers, with the language's "button".
#include <string>
#include <vector>

#include "LevelPlayingTest.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyFocus.h"
#include "game/config/DTLocalization.h"
#include "game/screens/UILevelComplete.h"
#include "game/ui/SpokenName.h"

namespace {

using engine::Key;
using namespace playing;

// Collects what is announced during its lifetime. The announcer captures this object's address, so
// it must stay where it was made and not be copied.
struct Heard {
    Heard() {
        engine::Platform::SetAnnouncer([this](const std::string& text) { lines.push_back(text); });
    }
    // Taken out before the lines are destroyed. It clears the announcer and does not bring back an
    // earlier one, so two of these must not overlap.
    ~Heard() { engine::Platform::SetAnnouncer(nullptr); }
    std::vector<std::string> lines;
};

// Sets the device language for one test and always ends on English, whatever was set before.
struct LanguageScope {
    explicit LanguageScope(engine::SystemLanguage lang) { engine::Platform::SetSystemLanguage(lang); }
    ~LanguageScope() { engine::Platform::SetSystemLanguage(engine::SystemLanguage::English); }
};

// An empty string means that no button has the focus.
std::string Focus(GameHarness& game) {
    engine::Button* b = engine::KeyFocus::Focused(game.rt());
    return b ? b->gameObject()->Path() : "";
}

// The key is only queued here; the frames that follow let the game take it in before the caller
// looks at the focus.
void Press(GameHarness& game, Key key) {
    game.rt().input().QueueKey({.key = key});
    game.Frames(2);
}

// Tabs once round the screen that has the keys: each button it comes to must be said as
// "<name><suffix>" with a name. `suffix` is the language's own (", button", ", bouton").
void ExpectEveryButtonSaid(GameHarness& game, const std::string& screen, const std::string& suffix) {
    SCOPED_TRACE(screen);
    Press(game, engine::CharKey('Q'));  // wakes the keys without acting
    // Paths in the order visited; the first one marks where the round closes.
    std::vector<std::string> seen;
    // The limit ends a walk that never comes back to its first button.
    for (int i = 0; i < 80; ++i) {
        // A new listener for each press, so a button that stays silent cannot pass on the words of
        // the one before.
        Heard heard;
        Press(game, Key::Tab);
        const std::string f = Focus(game);
        // Ends the round when the focus is lost or is back at the first button.
        if (f.empty() || (!seen.empty() && f == seen.front())) break;
        seen.push_back(f);
        // A prefix test: the focus must not wander to another screen, such as the one below a
        // popup.
        ASSERT_EQ(f.rfind(screen, 0), 0u) << f << " lies outside " << screen;
        ASSERT_FALSE(heard.lines.empty()) << f << " says nothing";
        const std::string& line = heard.lines.back();
        // The line must be longer than the suffix, so ", button" alone fails for lack of a name,
        // while "Pause, button" passes with 13 characters against 8.
        const bool named = line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
        EXPECT_TRUE(named) << f << " says \"" << line << "\"";
        // A key the table lacks would be said as the key itself.
        if (const auto* spoken = engine::KeyFocus::Focused(game.rt())->gameObject()->GetComponent<SpokenName>()) {
            EXPECT_FALSE(DTLocalization::Instance()->GetEnglishText(spoken->module, spoken->key).empty())
                << f << " names \"" << spoken->key << "\", which the table lacks";
        }
    }
    // Without this, a screen where Tab reaches nothing would pass with no button checked.
    EXPECT_GT(seen.size(), 1u) << "Tab walked no buttons";
}

// Waits for the opening animation as well, not just for the screen to exist.
bool CompleteShown() {
    auto* c = UIMgr::Instance()->FindUI<UILevelComplete>();
    return c && !c->animing;
}

}  // namespace

TEST(SpokenButtons, EveryButtonOfTheMainShopAndStoreScreensIsSaidByName) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ExpectEveryButtonSaid(game, "UIRoot/UIMain/", ", button");
    ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnCustomize"));
    ExpectEveryButtonSaid(game, "UIRoot/UIShop/", ", button");
    // The shop is walked once for each tab, since each shows its own entries.
    ASSERT_TRUE(game.Click("UIRoot/UIShop/Panel/btnSkin"));
    ExpectEveryButtonSaid(game, "UIRoot/UIShop/", ", button");
    ASSERT_TRUE(game.Click("UIRoot/UIShop/Panel/btnThemeRandom"));  // too few gems: the store
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIStore"));
    // The shop is still open below, so this walk also shows that the keys stay within the store.
    ExpectEveryButtonSaid(game, "UIRoot/UIStore/", ", button");
}

TEST(SpokenButtons, EveryButtonOfThePlayingPauseAndKeysScreensAndThePropPopupIsSaidByName) {
    {
        // The inner block ends this game before the second one boots with other supplies.
        Booted game({.level = 6, .undo = 1, .sticks = 1, .hints = 1});
        ASSERT_TRUE(StartLevel(*game));
        ExpectEveryButtonSaid(*game, "UIRoot/UILevelPlaying/", ", button");
        ASSERT_TRUE(ClickOn(*game, "btnPause"));
        ExpectEveryButtonSaid(*game, "UIRoot/UIPause/", ", button");
        ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnKeys"));
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIKeys"));
        ExpectEveryButtonSaid(*game, "UIRoot/UIKeys/", ", button");
    }
    // With no undo left and no gold, tapping the undo button brings up the popup instead of taking
    // a move back.
    Booted game({.level = 6, .gold = 0, .undo = 0});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    ASSERT_TRUE(Shown(*game, "PopupAddItem"));
    ExpectEveryButtonSaid(*game, std::string(kScreen) + "PopupAddItem/", ", button");
}

TEST(SpokenButtons, TheGuideAndLevelCompleteButtonsAreSaidByName) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(StartLevel(game));
    // The guide comes up some time after the level starts, so it is waited for, up to five
    // seconds.
    ASSERT_TRUE(game.StepUntil([] { return UIMgr::Instance()->IsShow("UIGuide"); }, 5.0));
    // The wide prefix accepts buttons of any screen under the root, not just those of the guide.
    ExpectEveryButtonSaid(game, "UIRoot/", ", button");
    ASSERT_TRUE(PlayToWin(game));
    ASSERT_TRUE(game.StepUntil(CompleteShown, 20.0));
    ExpectEveryButtonSaid(game, "UIRoot/UILevelComplete/", ", button");
}

TEST(SpokenButtons, ThePlayingScreensIconButtonsAreSaidInThePlayersLanguage) {
    // Declared before the game, so the game boots in French and English returns only after it has
    // been torn down.
    LanguageScope french(engine::SystemLanguage::French);
    Booted game({.level = 6, .undo = 1, .sticks = 1, .hints = 1});
    ASSERT_TRUE(StartLevel(*game));
    // As in the walk above, this key only wakes the focus; the Tab after it lands on the first
    // button.
    Press(*game, engine::CharKey('Q'));
    Press(*game, Key::Tab);
    ASSERT_EQ(Focus(*game), std::string(kScreen) + "btnPause");
    // Checks the exact sentence once; the walk that follows checks only the ending and that a name
    // stands before it.
    EXPECT_EQ(engine::Platform::LastAnnouncement(), "Pause, bouton");
    ExpectEveryButtonSaid(*game, "UIRoot/UILevelPlaying/", ", bouton");
}
