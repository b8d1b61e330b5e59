// The analytics file damaged: events may be dropped, never the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Log.h"
#include "engine/services/LocalAnalytics.h"
#include "support/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

// Puts 5000 equal bytes where the analytics database belongs, then checks that opening still
// succeeds, that a new event can be stored and read back, and that one damaged copy is kept.
TEST(LocalAnalyticsDamageTest, AFileThatIsNoDatabaseIsKeptAsideAndEventsGoOn) {
    Log::SetStderr(false);
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("analytics-damage-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "analytics.db").string();
    std::ofstream(path, std::ios::binary) << std::string(5000, '\x42');
    {
        LogCapture log;
        auto analytics = LocalAnalytics::Open(path);
        ASSERT_TRUE(analytics);
        EXPECT_TRUE(log.ContainsText(path + " is damaged"));
        analytics->Initialize();
        analytics->AddDesignEvent("after:damage");
        ASSERT_EQ(analytics->ReadAll().size(), 1u);
        EXPECT_EQ(analytics->ReadAll()[0].name, "after:damage");
    }
    int copies = 0;
    // A match at position 0 means the name starts with the prefix; each such file adds 1.
    for (auto& e : fs::directory_iterator(dir)) copies += e.path().filename().string().rfind("analytics.db.damaged-", 0) == 0;
    EXPECT_EQ(copies, 1);
    fs::remove_all(dir);
}
