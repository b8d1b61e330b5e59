// Assets by address: confinement to the asset root, counted handles, missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetSystem.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

class AssetSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        base = std::filesystem::temp_directory_path() / ("assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base / "root/Assets/GamePlay");
        std::ofstream(base / "root/Assets/GamePlay/a.txt") << "hello";
        std::ofstream(base / "secret.txt") << "outside";
        std::filesystem::create_directory_symlink(base, base / "root/Assets/link");
    }
    void TearDown() override { std::filesystem::remove_all(base); }
    std::filesystem::path base;
};

}  // namespace

TEST_F(AssetSystemTest, UnsafeAddressesAreRefusedAndNothingOutsideIsOpened) {
    AssetSystem assets((base / "root").string());
    const std::string bad[] = {
        (base / "secret.txt").string(),     // absolute
        "Assets/../../secret.txt",          // climbs out
        "..",                               //
        "Assets\\GamePlay\\a.txt",          // backslash
        std::string("Assets/a.txt\0x", 14), // NUL
        "Assets/link/secret.txt",           // a link inside that leads out
    };
    for (const auto& address : bad) {
        SCOPED_TRACE(address);
        LogCapture log;
        AssetHandle h = assets.Load<TextAsset>(address);
        EXPECT_FALSE(h.result);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsText("refused"));
    }
    EXPECT_EQ(assets.FileLoads(), 0);
}

TEST_F(AssetSystemTest, HandlesAreCountedAndMissingAssetsAreSilentlyNull) {
    AssetSystem assets((base / "root").string());
    LogCapture log;
    AssetHandle h1 = assets.Load<TextAsset>("Assets/GamePlay/a.txt");
    AssetHandle h2 = assets.Load<TextAsset>("Assets/GamePlay/a.txt");
    ASSERT_TRUE(h1.As<TextAsset>());
    EXPECT_EQ(h1.As<TextAsset>()->text, "hello");
    EXPECT_EQ(h1.result, h2.result);  // one load shared by both holders
    EXPECT_EQ(assets.FileLoads(), 1);
    EXPECT_EQ(assets.RefCount("Assets/GamePlay/a.txt"), 2);
    assets.Release(h1);
    EXPECT_EQ(assets.RefCount("Assets/GamePlay/a.txt"), 1);
    EXPECT_EQ(h2.As<TextAsset>()->text, "hello");
    assets.Release(h1);  // a second release of one handle does nothing
    EXPECT_EQ(assets.RefCount("Assets/GamePlay/a.txt"), 1);
    assets.Release(h2);
    EXPECT_EQ(assets.RefCount("Assets/GamePlay/a.txt"), 0);

    AssetHandle missing = assets.Load<TextAsset>("Assets/GamePlay/none.txt");
    EXPECT_TRUE(missing.Valid());
    EXPECT_FALSE(missing.result);
    assets.Release(missing);
    EXPECT_TRUE(log.Entries().empty());
}
