// Two hundred levels played headless in one run: memory stays flat and the log stays clean.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "GameHarness.h"
#include "engine/platform/Log.h"
#include "game/autoplay/AutoPlayer.h"

namespace {

// Resident set size of this process in bytes.
long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(AutoplaySoak, TwoHundredLevelsKeepMemoryFlatAndLogNoError) {
    GameHarness game;
    long at20 = 0, at200 = 0;
    AutoPlayer player(game.rt(), {.levels = 200, .report = [&](const std::string&) {
                                      const size_t won = player.Results().size();
                                      if (won == 20 && at20 == 0) at20 = ResidentBytes();
                                      if (won == 200 && at200 == 0) at200 = ResidentBytes();
                                  }});
    game.Boot();
    ASSERT_TRUE(game.StepUntil([&] { return player.Done(); }, 200 * 600.0));
    EXPECT_EQ(player.ExitCode(), 0) << player.Failure();
    EXPECT_EQ(player.AdsShown(), 0);
    std::printf("stick taps moved off a covered point: %d\n", player.CoveredTaps());
    ASSERT_EQ(player.Results().size(), 200u);
    // Counted rather than captured: a capture would keep every line and read as growth.
    EXPECT_EQ(player.ErrorLines(), 0);
    ASSERT_GT(at20, 0);
    ASSERT_GT(at200, 0);
    std::printf("resident memory: %.1f MiB at level 20, %.1f MiB at level 200\n", at20 / 1048576.0, at200 / 1048576.0);
    EXPECT_LE(at200 - at20, 5L * 1024 * 1024) << "grew from " << at20 << " to " << at200 << " bytes";
}

}  // namespace
