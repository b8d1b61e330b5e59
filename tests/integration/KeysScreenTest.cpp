// The keys screen over pause: a row chosen takes the next key, Escape cancels, a key another action
// had is taken from it, Reset brings the defaults back; the bindings are kept over a restart, and a
// damaged stored binding is ignored with a warning.
#include "LevelPlayingTest.h"

#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/screens/UIKeys.h"
#include "engine/ui/KeyFocus.h"
#include "game/ui/KeyBindings.h"
#include "support/LogCapture.h"

using namespace playing;

namespace {

constexpr const char* kKeys = "UIRoot/UIKeys/Panel/";

UIKeys* OpenKeys(GameHarness& game) {
    if (!ClickOn(game, "btnPause") || !game.Click("UIRoot/UIPause/Panel/btnKeys")) return nullptr;
    return UIMgr::Instance()->FindUI<UIKeys>();
}

void Press(GameHarness& game, engine::Key key, bool shift = false) {
    game.rt().input().QueueKey({.key = key, .shift = shift});
    game.Frames(2);
}

bool ClickRow(GameHarness& game, KeyAction action) {
    return game.Click(std::string(kKeys) + "Rows/Row" + ActionName(action));
}

// Whether a press of `key` this frame is one of `action`'s, as whatever acts on the action asks.
bool Does(GameHarness& game, engine::Key key, KeyAction action) {
    game.rt().input().QueueKey({.key = key});
    game.Frames(1);
    const bool taken = KeyBindings::Current().Take(game.rt().input(), action);
    game.Frames(1);
    return taken;
}

std::string Status(GameHarness& game) {
    engine::GameObject* g = game.rt().Find(std::string(kKeys) + "tStatus");
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
}

}  // namespace

TEST(KeysScreen, TheNewUndoKeyIsKeptOverARestartAndResetBringsTheDefaultsBack) {
    using engine::CharKey;
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    UIKeys* keys = OpenKeys(*game);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->RowKeysText(KeyAction::Undo), "Z, Backspace, PadX");

    // Escape cancels: nothing changes.
    ASSERT_TRUE(ClickRow(*game, KeyAction::Undo));
    EXPECT_EQ(keys->Capturing(), KeyAction::Undo);
    Press(*game, engine::Key::Escape);
    EXPECT_EQ(keys->Capturing(), std::nullopt);
    EXPECT_EQ(KeyBindings::Current().Of(KeyAction::Undo), KeyBindings::Defaults().Of(KeyAction::Undo));

    // U replaces the keyboard's undo keys; the pad's button stays.
    ASSERT_TRUE(ClickRow(*game, KeyAction::Undo));
    Press(*game, CharKey('U'));
    EXPECT_EQ(keys->Capturing(), std::nullopt);
    EXPECT_EQ(keys->RowKeysText(KeyAction::Undo), "U, PadX");
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIKeys")) << "the key was bound, not acted on";

    // R belongs to restart: it moves to undo, and the screen says where it came from.
    ASSERT_TRUE(ClickRow(*game, KeyAction::Hint));
    Press(*game, CharKey('R'));
    EXPECT_EQ(keys->RowKeysText(KeyAction::Hint), "R, PadY");
    EXPECT_EQ(keys->RowKeysText(KeyAction::Restart), "no key");
    EXPECT_EQ(Status(*game), "R was taken from Restart");

    // Tab is the only key that moves on over the buttons: it stays, and the screen says why.
    ASSERT_TRUE(ClickRow(*game, KeyAction::Pause));
    Press(*game, engine::Key::Tab);
    EXPECT_EQ(keys->RowKeysText(KeyAction::Pause), "PadStart");
    EXPECT_EQ(keys->RowKeysText(KeyAction::Next), "Tab");
    EXPECT_EQ(Status(*game), "Tab is the only key for Next button, so it stays");
    game->Seconds(0.5);

    const std::filesystem::path dir = game->DataDir();
    game->Quit();
    {
        GameHarness again(dir);
        ASSERT_TRUE(again.BootToMainScreen());
        EXPECT_TRUE(Does(again, CharKey('U'), KeyAction::Undo));
        EXPECT_FALSE(Does(again, CharKey('Z'), KeyAction::Undo));
        EXPECT_FALSE(Does(again, engine::Key::Backspace, KeyAction::Undo));
        EXPECT_TRUE(Does(again, engine::Key::PadX, KeyAction::Undo));
        EXPECT_TRUE(Does(again, CharKey('R'), KeyAction::Hint));
        EXPECT_FALSE(Does(again, CharKey('R'), KeyAction::Restart));

        ASSERT_TRUE(StartLevel(again));
        UIKeys* k = OpenKeys(again);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->RowKeysText(KeyAction::Undo), "U, PadX");
        ASSERT_TRUE(again.Click(std::string(kKeys) + "btnReset"));
        EXPECT_EQ(k->RowKeysText(KeyAction::Undo), "Z, Backspace, PadX");
        EXPECT_EQ(k->RowKeysText(KeyAction::Restart), "R");
        again.Seconds(0.5);
        again.Quit();
    }
    GameHarness third(dir);
    ASSERT_TRUE(third.BootToMainScreen());
    EXPECT_TRUE(Does(third, CharKey('Z'), KeyAction::Undo));
    EXPECT_FALSE(Does(third, CharKey('U'), KeyAction::Undo));
    EXPECT_EQ(PlayerLocalCacheMgr::instance->GetString(Msg::BoundKeys, "?"), "");
}

TEST(KeysScreen, ADamagedStoredBindingIsIgnoredWithAWarning) {
    using engine::CharKey;
    GameHarness first;
    ASSERT_TRUE(first.BootToMainScreen());
    PlayerLocalCacheMgr::instance->SetString(Msg::BoundKeys, "Undo=Q;Hint=NoSuchKey;Jump=J;Restart=T,;Pause");
    first.Seconds(0.5);
    first.Quit();

    engine::LogCapture log;
    GameHarness again(first.DataDir());
    ASSERT_TRUE(again.BootToMainScreen());
    const KeyBindings& keys = KeyBindings::Current();
    EXPECT_EQ(keys.Of(KeyAction::Undo), (std::vector<KeyBinding>{{CharKey('Q')}}));
    for (KeyAction kept : {KeyAction::Hint, KeyAction::Restart, KeyAction::Pause}) {
        SCOPED_TRACE(ActionName(kept));
        EXPECT_EQ(keys.Of(kept), KeyBindings::Defaults().Of(kept));
    }
    for (const char* entry : {"Hint=NoSuchKey", "Jump=J", "Restart=T,", "\"Pause\""}) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(std::any_of(log.Entries().begin(), log.Entries().end(), [entry](const engine::LogEntry& e) {
            return e.level == engine::LogLevel::Warning && e.text.find(entry) != std::string::npos &&
                   e.text.find("default keys kept") != std::string::npos;
        }));
    }
}

// With keys alone: Enter on a row waits for the key, the next press (even Enter or Tab) goes to the
// row, not to the focus, and Escape with no row waiting closes the screen.
TEST(KeysScreen, ARowChosenWithKeysTakesTheNextPressAndEscapeCloses) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    UIKeys* keys = OpenKeys(*game);
    ASSERT_NE(keys, nullptr);
    engine::Button* undo = keys->RowButton(KeyAction::Undo);
    ASSERT_NE(undo, nullptr);
    for (int i = 0; i < 40 && engine::KeyFocus::Focused(game->rt()) != undo; ++i) Press(*game, engine::Key::Tab);
    ASSERT_EQ(engine::KeyFocus::Focused(game->rt()), undo) << "Tab reaches the undo row";
    Press(*game, engine::Key::Enter);
    EXPECT_EQ(keys->Capturing(), KeyAction::Undo);
    Press(*game, engine::Key::Enter);
    EXPECT_EQ(keys->Capturing(), std::nullopt);
    EXPECT_EQ(keys->RowKeysText(KeyAction::Undo), "Enter, PadX") << "the press went to the row";
    EXPECT_EQ(engine::KeyFocus::Focused(game->rt()), undo) << "and moved no focus";
    Press(*game, engine::Key::Escape);
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIKeys")) << "Escape is the keys screen's back";
}
