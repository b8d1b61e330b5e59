// A real full disk (a small tmpfs): the store gives back its write-ahead log after a failed commit
// and saves again once a few KiB are free, while analytics and the log file give way to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/DiskSpace.h"
#include "engine/platform/Log.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/store/SqliteStore.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

long long SizeOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : (long long)size;
}

std::string LastLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

bool FileHolds(const fs::path& path, const std::string& text) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(FullDisk, TheSaveGetsTheRoomItsOwnLogTookAndRecoversOnceAFewKiBAreFree) {
    Log::SetStderr(false);
    const fs::path dir = fs::temp_directory_path() / ("full-disk-" + std::to_string(::getpid()));
    const testsupport::SmallDiskRun run = testsupport::RunOnSmallDisk(
        dir, 512 * 1024, [](const fs::path& disk, const testsupport::Figure& figure) {
            auto number = [&](const std::string& name, long long value) { figure(name, std::to_string(value)); };
            const fs::path logFile = disk / "spindle.log";
            Log::SetFile(logFile.string());
            LogCapture log;
            auto analytics = LocalAnalytics::Open((disk / "analytics.db").string());
            analytics->Initialize();
            const std::string save = (disk / "save.db").string();
            const fs::path wal = save + "-wal";
            // The record's pages exist in the file, so that giving back the log needs no new ones.
            {
                auto first = SqliteStore::Open(save);
                first->Set("record", std::string(8000, 'a'));
                first->Commit();
            }
            auto store = SqliteStore::Open(save);

            // 1. Commits with room to spare grow the log; a filler takes all the rest.
            for (char c = 'b'; c < 'f'; ++c) {
                store->Set("record", std::string(8000, c));
                store->Commit();
            }
            analytics->AddDesignEvent("with:room");
            number("roomy_flush", analytics->Flush());
            number("roomy_wal", SizeOf(wal));
            testsupport::FillDisk(disk / "filler");
            store->Set("record", std::string(8000, 'f'));
            number("own_log_commit", store->Commit());
            number("own_log_wal", SizeOf(wal));
            figure("own_log_error", store->CommitError());
            number("own_log_short", DiskSpace::Short());

            // 2. Analytics sees the disk short of room on its next frame and gives back its log too;
            // then nothing is left to give back: the commit fails, and its log is cut all the same.
            const long long logBefore = SizeOf(logFile);
            analytics->AddDesignEvent("while:short");
            number("short_flush", analytics->Flush());
            number("short_analytics_wal", SizeOf(disk / "analytics.db-wal"));
            testsupport::FillDisk(disk / "filler2");
            store->Set("record", std::string(8000, 'g'));
            number("full_commit", store->Commit());
            number("full_wal", SizeOf(wal));
            figure("full_error", store->CommitError());
            number("full_short", DiskSpace::Short());
            Log::Info("a line while the disk is full");
            number("full_line_captured", log.ContainsText("a line while the disk is full"));
            number("full_log_grew", SizeOf(logFile) - logBefore);
            figure("full_log_last", LastLine(logFile));

            // 3. A few KiB freed: the pending change is saved at the next commit; the others still wait.
            fs::resize_file(disk / "filler", fs::file_size(disk / "filler") - 16 * 1024);
            number("freed", testsupport::FreeBytes(disk));
            number("freed_commit", store->Commit());
            figure("freed_error", store->CommitError());
            analytics->AddDesignEvent("few:free");
            number("freed_flush", analytics->Flush());
            Log::Info("a line with a few KiB free");
            number("freed_log_grew", SizeOf(logFile) - logBefore);

            // 4. Room again: analytics and the log file go on, each saying what it missed.
            fs::remove(disk / "filler");
            fs::remove(disk / "filler2");
            analytics->AddDesignEvent("room:again");
            number("room_flush", analytics->Flush());
            Log::Info("a line with room again");
            number("room_line_in_file", FileHolds(logFile, "a line with room again"));
            number("room_missed_in_file", FileHolds(logFile, "were left out while the disk was short of room"));
            number("room_missed_line_in_file", FileHolds(logFile, "a line while the disk is full"));
            std::string names;
            for (const LocalAnalytics::Row& row : analytics->ReadAll()) names += row.name + " ";
            figure("stored_events", names);
            number("told_dropping", log.ContainsText("analytics: the disk is short of room"));
            number("told_dropped_count", log.ContainsText("analytics: storing events again; 2 were dropped"));
            store.reset();
            auto again = SqliteStore::Open(save);
            figure("saved_record", again->Get("record").value_or("").substr(0, 1));
            Log::SetFile("");
        });
    if (!run.unavailable.empty()) GTEST_SKIP() << "no small disk here: " << run.unavailable;
    ASSERT_TRUE(run.Exited()) << "the child ended with status " << run.status << " " << run.Text("exception");

    EXPECT_EQ(run.Number("roomy_flush"), 1);
    EXPECT_GT(run.Number("roomy_wal"), 4 * 4096) << "commits with room to spare leave the log as it grew";
    // The disk filled by the store's own log: given back, and the save goes through at once.
    EXPECT_EQ(run.Number("own_log_commit"), 1) << run.Text("own_log_error");
    EXPECT_EQ(run.Number("own_log_short"), 1);
    EXPECT_EQ(run.Number("own_log_wal"), 0) << "while space is short the log is cut after every commit";

    EXPECT_EQ(run.Number("short_flush"), 0);
    EXPECT_EQ(run.Number("short_analytics_wal"), 0);
    EXPECT_EQ(run.Number("full_commit"), 0);
    EXPECT_NE(run.Text("full_error"), "");
    EXPECT_EQ(run.Number("full_wal"), 0) << "a failed commit leaves no log behind";
    EXPECT_EQ(run.Number("full_short"), 1);
    EXPECT_EQ(run.Number("full_line_captured"), 1) << "the other sinks get every line";
    EXPECT_LE(run.Number("full_log_grew"), 0);
    EXPECT_NE(run.Text("full_log_last").find("stops here while the disk is short of room"), std::string::npos)
        << run.Text("full_log_last");

    EXPECT_LE(run.Number("freed"), 24 * 1024);
    EXPECT_EQ(run.Number("freed_commit"), 1) << run.Text("freed_error");
    EXPECT_EQ(run.Number("freed_flush"), 0) << "a few KiB are the save's, not analytics'";
    EXPECT_LE(run.Number("freed_log_grew"), 0);

    EXPECT_EQ(run.Number("room_flush"), 1);
    EXPECT_EQ(run.Number("room_line_in_file"), 1);
    EXPECT_EQ(run.Number("room_missed_in_file"), 1);
    EXPECT_EQ(run.Number("room_missed_line_in_file"), 0);
    EXPECT_EQ(run.Text("stored_events"), "with:room room:again ");
    EXPECT_EQ(run.Number("told_dropping"), 1);
    EXPECT_EQ(run.Number("told_dropped_count"), 1);
    EXPECT_EQ(run.Text("saved_record"), "g");
    std::error_code ec;
    fs::remove_all(dir, ec);
}
