// `spindle --export-progress` and `--import-progress` as a player would use them: a level-7 player's
// progress carried to a fresh data folder, and a mistyped code refused with nothing changed.
#include <gtest/gtest.h>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/store/SqliteStore.h"
#include "playerdata/NormalDataHandler.h"
#include "playerdata/PlayerLocalDataMgr.h"
#include "playerdata/ProgressCode.h"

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
        NormalDataHandler* d = NormalDataHandler::Instance;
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
        EXPECT_EQ(NormalDataHandler::Instance->CurrNormalLevelId(), 7);
        EXPECT_EQ(NormalDataHandler::Instance->GoldCount(), 345);
    }
    std::filesystem::remove_all(playerDir);
    std::filesystem::remove_all(otherDir);
}
