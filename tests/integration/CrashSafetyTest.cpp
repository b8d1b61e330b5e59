// The autoplaying game killed with SIGKILL at random moments and started again on the same data
// folder: every restart finds a record it can read, and no won level is ever lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalCache.pb.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/SavedProgress.h"
#include "game/playerdata/StoredRecord.h"

namespace {

constexpr int kLevelsPerInstall = 100;

struct Progress {
    int level = 0;    // highest normal level reported won
    int special = 0;  // highest special level reported won
};

void TakeLines(const std::vector<std::string>& lines, Progress& p) {
    static const std::regex won(R"((level|special) (\d+)( hard)?: won in .*)");
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, won)) {
            int& slot = m[1] == "level" ? p.level : p.special;
            slot = std::max(slot, std::stoi(m[2]));
        }
}

// No start of a series logged an error (a damaged record would have); its log file holds them all.
void ExpectNoErrorLine(const std::filesystem::path& dir) {
    std::ifstream log(dir / "spindle.log");
    ASSERT_TRUE(log);
    int lines = 0;
    for (std::string line; std::getline(log, line); ++lines) EXPECT_NE(line.rfind("E ", 0), 0u) << line;
    EXPECT_GT(lines, 0);
}

TEST(AutoplayCrashSafety, TwoHundredKillsNeverLoseAWonLevelOrLeaveAnUnreadableRecord) {
    std::filesystem::path dir = GameHarness::FreshDir();
    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> moment(0.05, 1.0);
    Progress reported, total;
    int lastRecordLevel = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        if (lastRecordLevel > kLevelsPerInstall) {
            // A new install now and then: the kills are what is under test, not the later levels.
            ExpectNoErrorLine(dir);
            std::filesystem::remove_all(dir);
            dir = GameHarness::FreshDir();
            total.level += reported.level;
            reported = Progress{};
            lastRecordLevel = 0;
        }
        {
            AutoplayChild child;
            ASSERT_TRUE(child.Start({"--headless", "--autoplay", "100000", "--data-dir", dir.string()})) << child.Error();
            child.Read(moment(random));
            child.Kill();
            TakeLines(child.Lines(), reported);
        }
        auto store = engine::SqliteStore::Open((dir / "save.db").string());
        ASSERT_TRUE(store);
        for (const char* key : {PlayerLocalDataMgr::kStoreKey, PlayerLocalCacheMgr::kStoreKey})
            ASSERT_FALSE(store->Get(std::string(key) + ".unreadable")) << key << " was found damaged";
        Msg::PlayerLocalCache cache;
        ASSERT_NE(StoredRecord::Load(*store, PlayerLocalCacheMgr::kStoreKey, cache), StoredRecord::LoadResult::Unreadable);
        Msg::PlayerData stored;
        ASSERT_NE(StoredRecord::Load(*store, PlayerLocalDataMgr::kStoreKey, stored), StoredRecord::LoadResult::Unreadable);
        // The record the next start plays: the newest of the store's and the second copy's (a kill
        // between the copy's write and the store's commit leaves the newest in the copy).
        const SavedProgress::Choice chosen = SavedProgress::Choose(*store);
        if (chosen.source == SavedProgress::Source::Fresh) {
            // Only a game killed before it ever saved has no record.
            ASSERT_EQ(reported.level, 0);
            continue;
        }
        ASSERT_FALSE(chosen.recordLost);
        const Msg::NormalData& d = chosen.record.normaldata();
        // The record holds the level after the last one reported won, or a later one.
        ASSERT_GT(d.currlevelid(), reported.level);
        ASSERT_GE(d.currlevelid(), lastRecordLevel);
        if (reported.special > 0) {
            ASSERT_GT(d.currspeciallevelid(), reported.special);
        }
        lastRecordLevel = d.currlevelid();
    }
    total.level += reported.level;
    std::printf("200 kills: %d levels reported won in all, the last install's record at level %d\n", total.level,
                lastRecordLevel);
    // The kills landed in the middle of real play, not only during start-up.
    EXPECT_GE(total.level, 10);

    // And the game goes on from there.
    AutoplayChild child;
    ASSERT_TRUE(child.Start({"--headless", "--autoplay", "2", "--data-dir", dir.string()})) << child.Error();
    EXPECT_EQ(child.Wait(300.0), 0);
    ASSERT_FALSE(child.Lines().empty());
    EXPECT_TRUE(child.Lines()[0].rfind("level " + std::to_string(lastRecordLevel), 0) == 0 ||
                child.Lines()[0].rfind("special ", 0) == 0)
        << child.Lines()[0];
    ExpectNoErrorLine(dir);
    std::filesystem::remove_all(dir);
}

}  // namespace
