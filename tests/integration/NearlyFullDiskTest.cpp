// The real game on a 200 KiB data folder: its own files never fill it, and when something else
// does, saving comes back by itself once a few KiB are free, with analytics and the log file
// giving way to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "AutoplayChild.h"
#include "GameHarness.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/StoredRecord.h"
#include "support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

long long SizeOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : (long long)size;
}

// What the game keeps beside its save: the analytics file with its log, and its own log file.
long long OthersSize(const fs::path& dir) {
    return SizeOf(dir / "analytics.db") + SizeOf(dir / "analytics.db-wal") + SizeOf(dir / "spindle.log");
}

}  // namespace

TEST(NearlyFullDisk, TheGamesOwnFilesLeaveRoomAndSavingComesBackOnceAFewKiBAreFree) {
    const fs::path mount = GameHarness::FreshDir();
    const testsupport::SmallDiskRun run = testsupport::RunOnSmallDisk(
        mount, 200 * 1024, [](const fs::path& disk, const testsupport::Figure& figure) {
            auto number = [&](const std::string& name, long long value) { figure(name, std::to_string(value)); };
            const fs::path dir = disk / "data";
            fs::create_directories(dir);
            AutoplayChild child;
            if (!child.Start({"--headless", "--autoplay", "100000", "--seed", "11", "--data-dir", dir.string()})) {
                figure("start_error", child.Error());
                return;
            }
            unsigned long long leastFree = ~0ull;
            // Plays on until `more` further levels are reported won, watching the free room.
            auto playOn = [&](int more) {
                const size_t target = child.Lines().size() + size_t(more);
                for (int i = 0; i < 6000 && child.Lines().size() < target; ++i) {
                    if (!child.Read(0.005)) break;
                    leastFree = std::min(leastFree, testsupport::FreeBytes(disk));
                }
            };

            // 1. The game alone on the small folder.
            playOn(30);
            number("alone_won", child.LastWon());
            number("alone_least_free", (long long)leastFree);
            number("alone_save_wal", SizeOf(dir / "save.db-wal"));
            number("alone_others", OthersSize(dir));

            // 2. Something else fills the disk, and takes back whatever the game's failures give back.
            testsupport::FillDisk(disk / "filler");
            playOn(3);
            testsupport::FillDisk(disk / "filler2");
            number("full_free", (long long)testsupport::FreeBytes(disk));
            const long long othersAtFull = OthersSize(dir);
            playOn(5);
            number("full_won", child.LastWon());

            // 3. A few KiB freed: the next level ends are saved, and nothing else takes the room.
            const fs::path larger = SizeOf(disk / "filler") >= SizeOf(disk / "filler2") ? disk / "filler" : disk / "filler2";
            fs::resize_file(larger, (uintmax_t)std::max(0LL, SizeOf(larger) - 16 * 1024));
            leastFree = ~0ull;
            playOn(5);
            number("freed_least_free", (long long)leastFree);
            number("others_growth", OthersSize(dir) - othersAtFull);
            child.Kill();
            const int won = child.LastWon();
            number("freed_won", won);

            fs::remove(disk / "filler");
            fs::remove(disk / "filler2");
            auto store = engine::SqliteStore::Open((dir / "save.db").string());
            Msg::PlayerData record;
            if (store && StoredRecord::Load(*store, PlayerLocalDataMgr::kStoreKey, record) == StoredRecord::LoadResult::Read)
                number("record_level", record.normaldata().currlevelid());
        });
    std::error_code ec;
    fs::remove_all(mount, ec);
    if (!run.unavailable.empty()) GTEST_SKIP() << "no small disk here: " << run.unavailable;
    ASSERT_TRUE(run.Exited()) << "the child ended with status " << run.status << " " << run.Text("exception");
    ASSERT_EQ(run.Text("start_error"), "");
    std::printf("200 KiB folder: least free %lld bytes over %lld levels alone (save log %lld bytes, analytics and "
                "log file %lld bytes); filled up to level %lld, %lld KiB freed and play on to level %lld: the record "
                "holds level %lld\n",
                run.Number("alone_least_free"), run.Number("alone_won"), run.Number("alone_save_wal"),
                run.Number("alone_others"), run.Number("full_won"), 16LL, run.Number("freed_won"),
                run.Number("record_level"));

    ASSERT_GE(run.Number("alone_won"), 25) << "levels are played on the small folder";
    EXPECT_GT(run.Number("alone_least_free"), 0) << "the game's own files filled the folder";
    EXPECT_EQ(run.Number("full_free"), 0) << "the filler did not fill the disk";
    ASSERT_GT(run.Number("freed_won"), run.Number("full_won")) << "levels are played while the disk is full";
    // The level after the last one reported won, as after any kill.
    EXPECT_GT(run.Number("record_level"), run.Number("freed_won"));
    EXPECT_GT(run.Number("freed_least_free"), 0) << "the room freed for the save was taken";
    EXPECT_LE(run.Number("others_growth"), 0) << "analytics or the log file grew while the disk was short";
}
