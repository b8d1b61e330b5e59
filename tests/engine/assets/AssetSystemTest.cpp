// Assets by address: confinement to the asset root, counted handles, missing files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Builds a throwaway directory tree for each test and loads assets from it by address, checking
// what comes back and what gets logged. The asset root is a subdirectory of the temporary tree, so
// a file beside it can stand for data that must stay out of reach. The tests put their own files
// in place first, then construct an asset system on that root, load, inspect the handle and
// release it. A log capture opened before the loads turns messages, or their absence, into part of
// the expected result.
class AssetSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        // The process id keeps test processes running at the same time out of each other's trees.
        base = std::filesystem::temp_directory_path() / ("assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base / "root/Assets/GamePlay");
        std::ofstream(base / "root/Assets/GamePlay/a.txt") << "hello";
        std::ofstream(base / "secret.txt") << "outside";
        // The link points back at the parent of the root, so Assets/link/secret.txt names a file
        // that really exists outside.
        std::filesystem::create_directory_symlink(base, base / "root/Assets/link");
    }
    // Removes the link itself without following it. The next test in this process uses the same
    // path, and creating the link again would throw if the old one were still there.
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
        // A fresh capture for each address, so the count of 1 below belongs to this load alone.
        LogCapture log;
        AssetHandle h = assets.Load<TextAsset>(address);
        EXPECT_FALSE(h.result);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsText("refused"));
    }
    // Still zero after all the attempts: an address is refused before a file load is counted.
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
    // The text stays readable through the second handle, which still holds its reference.
    EXPECT_EQ(h2.As<TextAsset>()->text, "hello");
    assets.Release(h1);  // a second release of one handle does nothing
    EXPECT_EQ(assets.RefCount("Assets/GamePlay/a.txt"), 1);
    assets.Release(h2);
    EXPECT_EQ(assets.RefCount("Assets/GamePlay/a.txt"), 0);

    AssetHandle missing = assets.Load<TextAsset>("Assets/GamePlay/none.txt");
    // A handle can be valid and still carry no asset, so callers have to test the result.
    EXPECT_TRUE(missing.Valid());
    EXPECT_FALSE(missing.result);
    assets.Release(missing);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AssetSystemTest, OversizedFilesAndImagesAreRefused) {
    // A sparse file: the size is what is refused, nothing is read.
    std::filesystem::resize_file(base / "root/Assets/GamePlay/a.txt", kMaxAssetFileBytes + 1);
    AssetSystem assets((base / "root").string());
    LogCapture log;
    AssetHandle h = assets.Load<TextAsset>("Assets/GamePlay/a.txt");
    EXPECT_EQ(h.As<TextAsset>(), nullptr);
    EXPECT_TRUE(log.ContainsText("bytes, more than the 64 MiB"));
    assets.Release(h);

    // A PNG header claiming 9000 x 2 pixels.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0x23, 0x28, 0,  0,   0,    2,    8, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string error;
    EXPECT_EQ(Texture::FromPng(png, sizeof png, &error), nullptr);
    EXPECT_EQ(error, "9000 x 2 px, larger than 8192 px on a side");
}

TEST_F(AssetSystemTest, MissingOrUnreadableSoundsAndPicturesAreNamedOnce) {
    std::ofstream(base / "root/Assets/GamePlay/bad.wav") << "not a wave at all";
    std::ofstream(base / "root/Assets/GamePlay/bad.png") << "not a picture";
    AssetSystem assets((base / "root").string());
    RegisterRenderAssetLoaders(assets);
    LogCapture log;
    // Each handle is released within its round, so the single warning must hold across repeated
    // loads and not just while a handle is alive.
    for (int round = 0; round < 3; ++round) {
        for (const char* a : {"Assets/GamePlay/gone.wav", "Assets/GamePlay/bad.wav"}) {
            AssetHandle h = assets.Load<AudioClip>(a);
            EXPECT_EQ(h.As<AudioClip>(), nullptr);
            assets.Release(h);
        }
        AssetHandle t = assets.Load<Texture>("Assets/GamePlay/gone.png");
        assets.Release(t);
        AssetHandle s = assets.Load<Sprite>("Assets/GamePlay/bad.png");
        assets.Release(s);
    }
    for (const char* a : {"Assets/GamePlay/gone.wav", "Assets/GamePlay/bad.wav", "Assets/GamePlay/gone.png",
                          "Assets/GamePlay/bad.png"}) {
        int n = 0;
        // Each comparison adds 0 or 1, counting exact matches of the whole message; three loads
        // must leave n at 1.
        for (const auto& w : log.Texts(LogLevel::Warning)) n += w == std::string("asset \"") + a + "\" is missing or unreadable";
        EXPECT_EQ(n, 1) << a;
    }
    // A text that is not there is the caller's business (a level file names its own error).
    AssetHandle h = assets.Load<TextAsset>("Assets/GamePlay/none.txt");
    assets.Release(h);
    EXPECT_FALSE(log.ContainsText("none.txt"));
}
