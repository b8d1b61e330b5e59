// Keys on screens through the engine's input: Tab and Shift+Tab in reading order, the arrows over
// the shop's grid, Enter through the button's click, Escape as the back button, each screen's main
// action focused on opening, the playing screen leaving its keys to the board, and every button a
// tap can reach reached by Tab.
#include <set>
#include <string>
#include <vector>

#include "LevelPlayingTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyFocus.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/screens/ThemeItem.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UIShop.h"

namespace {

using engine::Key;
using namespace playing;

// The prefixes end in a slash so that a button's name can be appended as it is. kShop stops above
// the panel, so its users add "Panel/" themselves.
constexpr const char* kMain = "UIRoot/UIMain/Panel/";
constexpr const char* kShop = "UIRoot/UIShop/";
constexpr const char* kPauseAt = "UIRoot/UIPause/Panel/";

// Runs two frames after queueing, so the callers read focus and screens once the key has been
// dealt with. A test that looks at KeyPresses() queues the key itself and runs a single frame
// instead.
void Press(GameHarness& game, Key key, bool shift = false) {
    game.rt().input().QueueKey({.key = key, .shift = shift});
    game.Frames(2);
}

// The focused button's path, "" for none.
std::string Focus(GameHarness& game) {
    // Paths are compared rather than pointers, so a failed check prints which button had the
    // focus.
    engine::Button* b = engine::KeyFocus::Focused(game.rt());
    return b ? b->gameObject()->Path() : "";
}

// Wakes the keys without acting: a key no action is bound to.
void Wake(GameHarness& game) { Press(game, engine::CharKey('Q')); }

// Every button of the screen a tap lands on: active, interactable, doing something, and the one
// a tap at its middle presses.
std::set<std::string> Tappable(GameHarness& game, const std::string& screen) {
    // A screen that is not found gives an empty set, which ExpectTabReachesEveryTappable turns
    // into a failure rather than a check with nothing to compare.
    std::set<std::string> out;
    engine::GameObject* root = game.rt().Find(screen);
    if (!root) return out;
    std::vector<engine::Button*> all;
    root->GetComponentsInChildren<engine::Button>(all);
    for (engine::Button* b : all) {
        auto* r = b->gameObject()->GetComponent<engine::RectTransform>();
        // ButtonAt answers with the button that is really hit at that point. One covered at its
        // centre by a popup or another screen gets a different answer and drops out, so only what
        // lies on top counts.
        if (r && b->ListenerCount() > 0 && engine::EventSystem::ButtonAt(game.rt(), r->ScreenRect().Center()) == b)
            out.insert(b->gameObject()->Path());
    }
    return out;
}

// The buttons Tab walks through, once round: each reached once before the walk comes back.
std::vector<std::string> TabRound(GameHarness& game) {
    // The walk starts from the current focus, which is therefore reached last. With buttons A, B,
    // C and the focus on A it collects B, C, A, then meets B again and stops. It leaves the focus
    // on B, so callers that need a certain button must walk to it afterwards.
    std::vector<std::string> seen;
    // The cap ends a walk that never comes back to its first button. It also bounds the length of
    // a round: a screen with more than 60 stops would be cut short.
    for (int i = 0; i < 60; ++i) {
        game.rt().input().QueueKey({.key = Key::Tab});
        game.Frames(1);
        const std::string f = Focus(game);
        // Only the first button found ends the round. A walk caught in a smaller loop, such as A,
        // B, C, B, C, runs on to the cap and returns with repeats, which the caller detects.
        if (f.empty() || (!seen.empty() && f == seen.front())) break;
        seen.push_back(f);
    }
    return seen;
}

// The check goes one way: Tab may reach buttons a tap cannot, but not the reverse. It moves the
// focus, and a failed ASSERT in here leaves only this helper, not the test that called it.
void ExpectTabReachesEveryTappable(GameHarness& game, const std::string& screen) {
    SCOPED_TRACE(screen);
    const std::set<std::string> tappable = Tappable(game, screen);
    ASSERT_FALSE(tappable.empty());
    const std::vector<std::string> round = TabRound(game);
    const std::set<std::string> reached(round.begin(), round.end());
    // The set drops repeats, so the sizes differ as soon as one path was collected twice.
    EXPECT_EQ(reached.size(), round.size()) << "Tab came to a button twice in one round";
    for (const std::string& b : tappable) EXPECT_TRUE(reached.count(b)) << b << " is out of reach of Tab";
}

UIShop* Shop() { return UIMgr::Instance()->FindUI<UIShop>(); }

// The index counts in the map's own order, which the tests expect to be the order of the cells in
// the grid. The shop must exist and the index must be below the number of items, as neither is
// checked here.
std::string CellPath(bool theme, int index) {
    auto& dic = theme ? Shop()->dicAllThemeItem : Shop()->dicAllSkinItem;
    auto it = dic.begin();
    std::advance(it, index);
    return it->second->gameObject()->Path();
}

// A button that has no frame child counts as not shown, the same as one whose frame is inactive.
bool FrameShown(GameHarness& game, const std::string& button) {
    engine::GameObject* f = game.rt().Find(button + "/KeyFocusFrame");
    return f && f->ActiveInHierarchy();
}

}  // namespace

TEST(ScreenKeys, TabWalksTheMainScreenInReadingOrderAndShiftTabBackBothWrappingTheFrameHiddenByATap) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    const std::string m = std::string("UIRoot/UIMain/Panel/");
    Wake(game);
    ASSERT_EQ(Focus(game), m + "btnTapToStart") << "the main screen opens on play";
    // Reading order: the daily at the top, then the bottom row left to right.
    const struct {
        Key key;
        bool shift;
        const char* focus;
    } steps[] = {
        {Key::Tab, false, "btnFreeGem"},     {Key::Tab, false, "btnDaily"},       {Key::Tab, false, "btnCustomize"},
        {Key::Tab, true, "btnDaily"},        {Key::Tab, true, "btnFreeGem"},      {Key::Tab, true, "btnTapToStart"},
        {Key::Escape, false, "btnTapToStart"},  // no back button here: nothing happens
    };
    // Each step goes on from the focus the one before left, so the rows cannot be reordered. The
    // play button is last in reading order: the first Tab wraps from it to btnFreeGem, and the
    // third Shift+Tab wraps back to it.
    for (const auto& s : steps) {
        Press(game, s.key, s.shift);
        EXPECT_EQ(Focus(game), m + s.focus) << engine::KeyName(s.key) << (s.shift ? " with Shift" : "");
    }
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    EXPECT_TRUE(FrameShown(game, m + "btnTapToStart"));
    // A tap on the empty middle of the screen hides the frame; the next key shows it where it was.
    game.rt().input().QueueTap({540.0f, 1100.0f});
    game.Frames(3);
    EXPECT_FALSE(FrameShown(game, m + "btnTapToStart"));
    Wake(game);
    EXPECT_TRUE(FrameShown(game, m + "btnTapToStart"));
}

TEST(ScreenKeys, EnterPressesTheFocusedButtonArrowsWalkTheShopGridEscapeLeavesIt) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    // No Wake is needed first: this key already acts from the play button, and one step back from
    // there is btnCustomize.
    Press(game, Key::Tab, true);
    ASSERT_EQ(Focus(game), std::string(kMain) + "btnCustomize");
    Press(game, Key::Enter);
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIShop")) << "Enter opens the shop as a tap does";
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIMain"));
    EXPECT_EQ(Focus(game), CellPath(true, 0)) << "the shop opens on its first cell";
    const int columns = Shop()->itemColumns;
    // With a single column there would be no cell to the right for the first step.
    ASSERT_GE(columns, 2);
    const struct {
        Key key;
        int cell;
    } grid[] = {{Key::Right, 1}, {Key::Down, 1 + columns}, {Key::Left, columns}, {Key::Up, 0},
                {Key::Left, 0} /* nothing further left */, {Key::Down, columns}};
    // The cells follow from the column count. With 3 columns the walk goes 0, 1, 4, 3, 0, stays on
    // 0 at the left edge, and ends on 3.
    for (const auto& g : grid) {
        Press(game, g.key);
        EXPECT_EQ(Focus(game), CellPath(true, g.cell)) << engine::KeyName(g.key);
    }
    // Enter on a cell is a tap on it: it becomes the marked one.
    Press(game, Key::Space);
    // The grid walk ended on the first cell of the second row, so that is the one marked. Space
    // does the pressing here, while Enter opened the shop above.
    ASSERT_TRUE(Shop()->lastClickThemeItem);
    EXPECT_EQ(Shop()->lastClickThemeItem->gameObject()->Path(), CellPath(true, columns));
    Press(game, Key::Escape);
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIShop"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    // The main screen opens on its main action again, not on the button that led to the shop.
    EXPECT_EQ(Focus(game), std::string(kMain) + "btnTapToStart");
}

// One run goes through main screen, shop and store, each part starting from the focus the last one
// left. The loops that press Tab until a named button is focused have no cap, so they end only if
// that button is part of the round.
TEST(ScreenKeys, EveryButtonATapReachesOnTheMainShopAndStoreScreensIsReachedByTab) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    Wake(game);
    ExpectTabReachesEveryTappable(game, "UIRoot/UIMain");
    game.Click(std::string(kMain) + "btnCustomize");
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
    ExpectTabReachesEveryTappable(game, "UIRoot/UIShop");
    // Every cell, those the list holds below its fold too.
    std::vector<std::string> round = TabRound(game);
    // Compared with the walk itself, because a cell scrolled out of view may not be hit at its
    // centre and would then be missing from Tappable.
    for (const auto& [id, item] : Shop()->dicAllThemeItem)
        EXPECT_NE(std::find(round.begin(), round.end(), item->gameObject()->Path()), round.end()) << "theme " << id;
    // The skins tab through its own button, pressed with Enter.
    while (Focus(game) != std::string(kShop) + "Panel/btnSkin") Press(game, Key::Tab);
    Press(game, Key::Enter);
    EXPECT_EQ(Focus(game), CellPath(false, 0)) << "a tab opened with keys starts on its first cell";
    ExpectTabReachesEveryTappable(game, "UIRoot/UIShop");
    round = TabRound(game);
    for (const auto& [id, item] : Shop()->dicAllSkinItem)
        EXPECT_NE(std::find(round.begin(), round.end(), item->gameObject()->Path()), round.end()) << "skin " << id;
    // With too few gems the random unlock opens the store over the shop, which takes the keys.
    while (Focus(game) != std::string(kShop) + "Panel/btnThemeRandom") Press(game, Key::Tab);
    Press(game, Key::Enter);
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIStore"));
    EXPECT_EQ(Focus(game), "UIRoot/UIStore/Panel/btnWatch") << "the store opens on its main choice";
    ExpectTabReachesEveryTappable(game, "UIRoot/UIStore");
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test: the round must not stray into the shop underneath.
    for (const std::string& f : TabRound(game)) EXPECT_EQ(f.rfind("UIRoot/UIStore/", 0), 0u) << f << " lies under the store";
    Press(game, Key::Escape);
    // Escape closes the topmost screen only; a second one would be needed to leave the shop.
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIStore"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
}

TEST(ScreenKeys, ThePlayingScreenLeavesItsKeysToTheBoardTabTakesAButtonPauseTakesEveryKey) {
    Booted game({.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    Wake(*game);
    EXPECT_EQ(Focus(*game), "") << "the board holds the focus when play starts";
    EXPECT_TRUE(UIMgr::BoardTakesKeys());
    EXPECT_FALSE(UIMgr::ButtonHasKeyFocus());
    Press(*game, Key::Enter);
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause")) << "Enter with no button focused is the board's";
    Press(*game, Key::Tab);
    EXPECT_EQ(Focus(*game), std::string(kScreen) + "btnPause") << "Tab takes the first button in reading order";
    EXPECT_TRUE(UIMgr::ButtonHasKeyFocus());
    Press(*game, Key::Right);
    EXPECT_EQ(Focus(*game), "") << "an arrow gives the focus back to the board";
    Press(*game, Key::Tab);
    // Queued by hand with one frame, to check that the digit moves the focus and reaches the board
    // within the same frame.
    game->rt().input().QueueKey({.key = engine::CharKey('3')});
    game->Frames(1);
    EXPECT_EQ(Focus(*game), "") << "a digit too";
    // Stick indices count from 0, so the key 3 gives index 2.
    EXPECT_EQ(LevelPlayMgr::Instance()->focusStickIndex, 2) << "and the digit is the board's: the ring on stick 3";
    ExpectTabReachesEveryTappable(*game, "UIRoot/UILevelPlaying");
    Press(*game, Key::Tab, true);  // from the first, back round to the last
    EXPECT_FALSE(Focus(*game).empty());
    while (Focus(*game) != std::string(kScreen) + "btnPause") Press(*game, Key::Tab);
    Press(*game, Key::Enter);
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIPause")) << "Enter on the focused pause button opens pause";
    // The index is -1 while no stick is selected. Enter also acts on the board, so this shows that
    // the focused button kept the key to itself.
    EXPECT_EQ(LevelPlayMgr::Instance()->currSelectStickIndex, -1) << "and lifts nothing on the board";
    EXPECT_EQ(Focus(*game), std::string(kPauseAt) + "btnHome") << "pause opens on resume";
    EXPECT_FALSE(UIMgr::BoardTakesKeys());
    // Reading order over pause: close, the four switches, the keys, the progress code's two, resume,
    // main menu.
    const char* order[] = {"btnRetry", "btnBack", "btnSoundRow/btnSound", "btnHapticRow/btnHaptic",
                           "btnColourMarksRow/btnColourMarks", "btnReduceMotionRow/btnReduceMotion", "btnKeys",
                           "ProgressCodeSection/btnCopyCode", "ProgressCodeSection/btnPasteCode", "btnHome"};
    // The walk starts on btnHome, next to last in reading order. The first Tab therefore goes to
    // btnRetry, the second wraps to btnBack at the top, and the tenth is back on btnHome.
    for (const char* want : order) {
        Press(*game, Key::Tab);
        EXPECT_EQ(Focus(*game), std::string(kPauseAt) + want);
    }
    ExpectTabReachesEveryTappable(*game, "UIRoot/UIPause");
    Press(*game, Key::Escape);
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause")) << "Escape is pause's close";
    // Closing the screen must also lift the pause on the level, which is state of its own.
    EXPECT_FALSE(LevelPlayMgr::Instance()->bPause);
    EXPECT_EQ(Focus(*game), "") << "back over the board, the board has the keys";
    EXPECT_TRUE(UIMgr::BoardTakesKeys());
}

TEST(ScreenKeys, TheGetMorePopupOverTheBoardOpensOnItsFirstChoiceAndEscapeClosesIt) {
    // With no undo left and no gold, pressing undo brings up the popup instead of taking a move
    // back.
    Booted game({.level = 6, .gold = 0, .undo = 0});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(ClickOn(*game, "btnRollBack"));
    ASSERT_TRUE(Shown(*game, "PopupAddItem"));
    Wake(*game);
    EXPECT_EQ(Focus(*game), std::string(kScreen) + "PopupAddItem/Window/btnBuyItem");
    EXPECT_FALSE(UIMgr::BoardTakesKeys());
    // The popup is a child of the playing screen, so the whole screen is checked: a button beneath
    // it that could still be tapped would be reported as out of reach.
    ExpectTabReachesEveryTappable(*game, "UIRoot/UILevelPlaying");
    for (const std::string& f : TabRound(*game))
        EXPECT_EQ(f.rfind(std::string(kScreen) + "PopupAddItem/", 0), 0u) << f << " lies under the popup";
    // The board's keys stop at the popup.
    for (Key k : {engine::CharKey('3'), engine::CharKey('Z'), engine::CharKey('H')}) {
        game->rt().input().QueueKey({.key = k});
        game->Frames(1);
        // The list holds the presses of the frame just run, hence the single frame above. The size
        // is asserted first because the next line reads element 0.
        ASSERT_EQ(game->rt().input().KeyPresses().size(), 1u);
        // A taken key has been claimed already, which is how the popup keeps it from the board.
        EXPECT_TRUE(game->rt().input().KeyPresses()[0].taken) << engine::KeyName(k);
    }
    Press(*game, Key::Escape);
    EXPECT_FALSE(Shown(*game, "PopupAddItem"));
    EXPECT_TRUE(UIMgr::BoardTakesKeys());
    EXPECT_EQ(Focus(*game), "");
}

TEST(ScreenKeys, LevelCompleteOpensOnContinueAndTheGuidedLevelsButtonsAreReachedByTab) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(StartLevel(game));
    // A fresh harness without a saved game starts on the guided level, and the guide appears some
    // frames after the start.
    ASSERT_TRUE(game.StepUntil([] { return UIMgr::Instance()->IsShow("UIGuide"); }, 5.0));
    Wake(game);
    ExpectTabReachesEveryTappable(game, "UIRoot/UILevelPlaying");
    ASSERT_TRUE(PlayToWin(game));
    // The screen may not exist yet, hence the null check, and its buttons are looked at only once
    // its opening animation has ended.
    ASSERT_TRUE(game.StepUntil([] {
        auto* c = UIMgr::Instance()->FindUI<UILevelComplete>();
        return c && !c->animing;
    }, 20.0));
    Wake(game);
    EXPECT_EQ(Focus(game), "UIRoot/UILevelComplete/PopupWin/btnNextLevel") << "level complete opens on continue";
    ExpectTabReachesEveryTappable(game, "UIRoot/UILevelComplete");
    while (Focus(game) != "UIRoot/UILevelComplete/PopupWin/btnNextLevel") Press(game, Key::Tab);
    // The check above moved the focus, so the loop brought it back to continue before this press.
    Press(game, Key::Enter);
    EXPECT_TRUE(game.StepUntil([] { return UIMgr::Instance()->IsShow("UIMain"); }, 5.0)) << "Enter continues";
}

TEST(ScreenKeys, TheDailyStartsFromTheMainScreenWithKeysAndItsResultsCopyIsReachedByTab) {
    // The date is set before the game boots and cleared only after the inner block has destroyed
    // the harness, so the whole run sees one day and later tests do not inherit it.
    DailyPuzzle::SetToday(levels::DailyDate{2026, 3, 2});  // a Monday: the week's smallest board
    {
        GameHarness game;
        ASSERT_TRUE(game.BootToMainScreen());
        Wake(game);
        while (Focus(game) != std::string(kMain) + "btnDaily") Press(game, Key::Tab);
        Press(game, Key::Enter);
        ASSERT_TRUE(game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelPlaying"); }, 5.0));
        // The date is what tells a daily board from an ordinary level on the same playing screen.
        EXPECT_TRUE(LevelPlayMgr::Instance()->dailyDate.has_value());
        ASSERT_TRUE(game.StepUntil(BoardReady, 10.0));
        ExpectTabReachesEveryTappable(game, "UIRoot/UILevelPlaying");
        ASSERT_TRUE(PlayToWin(game));
        ASSERT_TRUE(game.StepUntil([] {
            auto* c = UIMgr::Instance()->FindUI<UILevelComplete>();
            return c && !c->animing;
        }, 20.0));
        Wake(game);
        ExpectTabReachesEveryTappable(game, "UIRoot/UILevelComplete");
        // Asked for by name, because the check before covers only the buttons it finds: a copy
        // button that was missing or covered would pass unnoticed.
        EXPECT_TRUE(Tappable(game, "UIRoot/UILevelComplete").count("UIRoot/UILevelComplete/PopupWin/btnCopyDaily"));
    }
    DailyPuzzle::SetToday(std::nullopt);
}
