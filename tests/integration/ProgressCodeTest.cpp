// `spindle --export-progress` and `--import-progress` as a player would use them: a level-7 player's
// progress carried to a fresh data folder, and a mistyped code refused with nothing changed.
#include <gtest/gtest.h>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "LevelPlayingTest.h"
#include "engine/platform/Clipboard.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/ProgressCode.h"
#include "game/screens/UIPause.h"
#include "game/ui/UIMgr.h"

namespace {

struct CommandRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

CommandRun Spindle(const std::vector<std::string>& args) {
    AutoplayChild child;
    CommandRun r;
    if (!child.Start(args)) {
        ADD_FAILURE() << child.Error();
        return r;
    }
    while (child.Read(30.0)) {
    }
    r.exitCode = child.Wait(30.0);
    r.lines = child.Lines();
    return r;
}

std::optional<std::string> StoredAt(const std::filesystem::path& dir, const std::string& key) {
    auto store = engine::SqliteStore::Open((dir / "save.db").string());
    return store ? store->Get(key) : std::nullopt;
}

}  // namespace

TEST(ProgressCodeCommand, MovesALevelSevenPlayerToAFreshDataFolder) {
    // Each game runs alone in the process, on a folder the test keeps for the other runs.
    const std::filesystem::path playerDir = GameHarness::FreshDir(), otherDir = GameHarness::FreshDir();
    {
        GameHarness player(playerDir);
        ASSERT_TRUE(player.BootToMainScreen());
        NormalDataHandler* d = NormalDataHandler::Instance();
        d->normalData->set_currlevelid(7);
        d->normalData->set_goldcount(345);
        d->normalData->add_unlockednutid(4);
        d->SetBDirty(true);
        player.Quit();
    }
    const std::string saved = *StoredAt(playerDir, PlayerLocalDataMgr::kStoreKey);

    const CommandRun exported = Spindle({"--export-progress", "--data-dir", playerDir.string()});
    ASSERT_EQ(exported.exitCode, 0);
    ASSERT_EQ(exported.lines.size(), 1u);
    const std::string code = exported.lines[0];

    // The other device has played a little of its own.
    {
        GameHarness other(otherDir);
        ASSERT_TRUE(other.BootToMainScreen());
        other.Quit();
    }
    const std::string before = *StoredAt(otherDir, PlayerLocalDataMgr::kStoreKey);

    std::string mistyped = code;
    mistyped[6] = mistyped[6] == '7' ? '8' : '7';
    const CommandRun refused = Spindle({"--import-progress", mistyped, "--data-dir", otherDir.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(StoredAt(otherDir, PlayerLocalDataMgr::kStoreKey), before);
    EXPECT_FALSE(StoredAt(otherDir, ProgressCode::kReplacedKey).has_value());

    const CommandRun imported = Spindle({"--import-progress", code, "--data-dir", otherDir.string()});
    ASSERT_EQ(imported.exitCode, 0);
    EXPECT_EQ(StoredAt(otherDir, PlayerLocalDataMgr::kStoreKey), saved);
    EXPECT_EQ(StoredAt(otherDir, ProgressCode::kReplacedKey), before);

    // The game started on the other folder plays on from level 7.
    {
        GameHarness moved(otherDir);
        ASSERT_TRUE(moved.BootToMainScreen());
        EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 7);
        EXPECT_EQ(NormalDataHandler::Instance()->GoldCount(), 345);
    }
    std::filesystem::remove_all(playerDir);
    std::filesystem::remove_all(otherDir);
}

TEST(ProgressCodeScreen, CopiesTheCodeAndLoadsAPastedOneOnlyAfterTheLevelAndGemsAreConfirmed) {
    using namespace playing;
    Booted game(SavedGame{.level = 5, .gold = 20});
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    const std::string pause = "UIRoot/UIPause/";
    auto text = [&](const std::string& path) {
        engine::GameObject* g = game->rt().Find(pause + path);
        engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    auto PopupShown = [] {
        UIPause* screen = UIMgr::Instance()->FindUI<UIPause>();
        return screen && screen->PopupPasteCode && screen->PopupPasteCode->ActiveInHierarchy();
    };
    const std::string own = ProgressCode::Encode(PlayerLocalDataMgr::Instance()->playerData);
    EXPECT_EQ(text("Panel/ProgressCodeSection/tProgressCode/Code"), own);
    {
        // On a small phone the code reads as typed: lines break only between groups of four, and a
        // capital letter stands at least 12 pixels high.
        game->rt().SetScreenSize(360, 640);
        game->Frames(2);
        engine::Text* code = game->rt().Find(pause + "Panel/ProgressCodeSection/tProgressCode/Code")->GetComponent<engine::Text>();
        const std::vector<std::string> lines = code->WrappedLines();
        ASSERT_GT(lines.size(), 1u) << "a code this long takes more than one line";
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            joined += lines[i];
            EXPECT_EQ(lines[i].size() % 5, i + 1 < lines.size() ? 0u : lines[i].size() % 5) << "whole groups and their dashes";
            if (i + 1 < lines.size()) {
                EXPECT_EQ(lines[i].back(), '-');
            }
        }
        EXPECT_EQ(joined, own);
        engine::Font* font = game->rt().Ui().fonts.Named(code->fontName).get();
        ASSERT_NE(font, nullptr);
        const float capPixels = font->GetGlyph('H').size.y * code->fontSize /
                                engine::Font::kBakeSize * code->gameObject()->GetComponentInParent<engine::Canvas>()->ScaleFactor();
        EXPECT_GE(capPixels, 12.0f);
        // A record that owns everything makes a long code: it shrinks until it fits its box.
        // (The record is changed in place: the game's handler holds its progress part.)
        Msg::NormalData& live = *PlayerLocalDataMgr::Instance()->playerData.mutable_normaldata();
        const Msg::NormalData mine = live;
        for (int32_t id = 1; id <= 40; ++id) {
            live.add_unlockedbackgroundid(id);
            live.add_unlockednutid(id);
        }
        UIMgr::Instance()->FindUI<UIPause>()->RefreshProgressCode();
        EXPECT_LE(float(code->WrappedLines().size()) * code->fontSize, code->Rect()->LocalRect().Size().y);
        EXPECT_LT(code->fontSize, 60.0f);
        live = mine;
        UIMgr::Instance()->FindUI<UIPause>()->RefreshProgressCode();
        EXPECT_FLOAT_EQ(code->fontSize, 60.0f) << "a short code is back at full size";
        game->rt().SetScreenSize(1080, 1920);
        game->Frames(2);
    }
    ASSERT_TRUE(game->Click(pause + "Panel/ProgressCodeSection/btnCopyCode"));
    EXPECT_EQ(engine::Clipboard::Current().GetText(), own);
    EXPECT_EQ(text("Panel/ProgressCodeSection/tProgressStatus"), "Copied");

    // Another player's level 7, pasted with one character wrong, is refused and nothing opens.
    Msg::PlayerData other = PlayerLocalDataMgr::Instance()->playerData;
    other.mutable_normaldata()->set_currlevelid(7);
    other.mutable_normaldata()->set_goldcount(345);
    const std::string code = ProgressCode::Encode(other);
    std::string mistyped = code;
    mistyped[1] = mistyped[1] == 'A' ? 'B' : 'A';
    engine::Clipboard::Current().SetText(mistyped);
    ASSERT_TRUE(game->Click(pause + "Panel/ProgressCodeSection/btnPasteCode"));
    EXPECT_EQ(text("Panel/ProgressCodeSection/tProgressStatus"), "That is not a progress code this game can read");
    EXPECT_FALSE(PopupShown());

    // The right code asks first; cancelling changes nothing.
    engine::Clipboard::Current().SetText(code);
    ASSERT_TRUE(game->Click(pause + "Panel/ProgressCodeSection/btnPasteCode"));
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(text("PopupPasteCode/Panel/tPasteCodeInfo"), "Load level 7 with 345 gems? This replaces your progress here.");
    ASSERT_TRUE(game->Click(pause + "PopupPasteCode/Panel/btnCancelCode"));
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 5);

    // Confirmed, the game goes back to the main screen on level 7 with the old record kept.
    const std::string before = *game->rt().Store().Get(PlayerLocalDataMgr::kStoreKey);
    ASSERT_TRUE(game->Click(pause + "Panel/ProgressCodeSection/btnPasteCode"));
    ASSERT_TRUE(game->Click(pause + "PopupPasteCode/Panel/btnLoadCode"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause"));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UILevelPlaying"));
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 7);
    EXPECT_EQ(NormalDataHandler::Instance()->GoldCount(), 345);
    EXPECT_EQ(game->rt().Store().Get(ProgressCode::kReplacedKey), before);
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_EQ(TextOf(*game, "tLevel"), "LEVEL 7");
}
