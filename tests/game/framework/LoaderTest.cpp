// Asset and scene loaders: one load per address, handles held per loader, released once on dispose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "game/framework/ResLoader.h"
#include "game/framework/SceneLoader.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Each test runs a real runtime over a temporary directory with two text assets and one scene, and
// drives a loader against it. The asset tests read the reference count and the file loads from the
// runtime's asset system, so they see what a loader holds and not just what it returns. The scene
// tests step frames, because a scene arrives and leaves over frames and not inside the call.
class Loaders : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        root = fs::temp_directory_path() / ("fw-loaders-" + std::to_string(::getpid()));
        fs::create_directories(root / "Assets/Data");
        std::ofstream(root / "Assets/Data/a.txt") << "alpha";
        std::ofstream(root / "Assets/Data/b.txt") << "beta";
        std::ofstream(root / "Assets/Data/Game.json") << R"({"roots":[{"name":"GameRoot"}]})";
        // Built after the files are written and closed, so the loads find them complete.
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{.assetRoot = root.string()});
    }
    void TearDown() override {
        rt.reset();
        fs::remove_all(root);
    }
    engine::AssetSystem& assets() { return rt->Assets(); }

    fs::path root;
    std::unique_ptr<engine::Runtime> rt;
};

TEST_F(Loaders, OneLoadPerAddressPerLoader) {
    ResLoader loader;
    auto first = loader.LoadAsset<engine::TextAsset>("Assets/Data/a.txt");
    auto second = loader.LoadAsset<engine::TextAsset>("Assets/Data/a.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "alpha");
    // Both asks give the same asset, and the count of 1 below shows that the loader took one
    // handle for the two of them.
    EXPECT_EQ(first, second);
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 1);
    EXPECT_EQ(assets().FileLoads(), 1);
    // Same address, other type: the cached load answers, and it is not a bytes asset.
    EXPECT_EQ(loader.LoadAsset<engine::BytesAsset>("Assets/Data/a.txt"), nullptr);
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 1);
    loader.Dispose();
}

// The loader keeps an entry even for a load that came to nothing. The count is 1 after two asks,
// so the null answer came from the cache the second time.
TEST_F(Loaders, MissingAssetIsNullAndCachedWithoutAnError) {
    engine::LogCapture log;
    ResLoader loader;
    EXPECT_EQ(loader.LoadAsset<engine::TextAsset>("Assets/Data/none.txt"), nullptr);
    EXPECT_EQ(loader.LoadAsset<engine::TextAsset>("Assets/Data/none.txt"), nullptr);
    EXPECT_EQ(assets().RefCount("Assets/Data/none.txt"), 1);  // the second ask was answered by the loader
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    loader.Dispose();
}

TEST_F(Loaders, TwoLoadersHoldTwoHandlesAndDisposeReleasesOnlyTheirOwn) {
    ResLoader one, two;
    auto a1 = one.LoadAsset<engine::TextAsset>("Assets/Data/a.txt");
    one.LoadAsset<engine::TextAsset>("Assets/Data/b.txt");
    auto a2 = two.LoadAsset<engine::TextAsset>("Assets/Data/a.txt");
    // One handle per loader, although the asset is the same: the count follows loaders, not calls.
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 2);

    one.Dispose();
    EXPECT_TRUE(one.IsDisposed());
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 1);
    EXPECT_EQ(assets().RefCount("Assets/Data/b.txt"), 0);
    // The asset is still usable after the other loader's dispose, which took the count from 2 to 1
    // and not to 0.
    EXPECT_EQ(a2->text, "alpha");

    one.Dispose();  // a second dispose must not release anyone else's handle
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 1);
    two.Dispose();
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 0);
}

TEST_F(Loaders, DisposeOfAnEmptyLoaderDoesNothing) {
    // This loader's handle is there to be miscounted: if disposing the empty loader released
    // anything at this address, the count would fall from 1 to 0.
    ResLoader holder;
    holder.LoadAsset<engine::TextAsset>("Assets/Data/a.txt");
    ResLoader empty;
    empty.Dispose();
    empty.Dispose();
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 1);
    holder.Dispose();
}

// Going out of scope releases nothing. Whoever wants the assets let go has to call Dispose before
// dropping the loader.
TEST_F(Loaders, LoaderDroppedWithoutDisposeKeepsItsAssetsLoaded) {
    {
        ResLoader dropped;
        dropped.LoadAsset<engine::TextAsset>("Assets/Data/a.txt");
    }
    EXPECT_EQ(assets().RefCount("Assets/Data/a.txt"), 1);
}

TEST_F(Loaders, SceneLoadsOnceWithActivationHeldBackAndUnloadsOnDispose) {
    SceneLoader loader;
    auto load = loader.LoadScene("Assets/Data/Game.json", engine::LoadSceneMode::Additive);
    EXPECT_EQ(loader.LoadScene("Assets/Data/Game.json", engine::LoadSceneMode::Additive), load);
    // The loader hands the load back with activation held, so the scene stays out of the game
    // until the caller sets the flag.
    EXPECT_FALSE(load->allowSceneActivation);
    EXPECT_EQ(load->priority, 100);
    EXPECT_EQ(load->mode, engine::LoadSceneMode::Additive);

    // Several frames pass to show that the load waits for the flag and not just for time.
    rt->StepFrames(3);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(rt->Find("GameRoot"), nullptr);
    load->allowSceneActivation = true;
    rt->StepFrames(2);
    ASSERT_TRUE(load->isDone);
    EXPECT_NE(rt->Find("GameRoot"), nullptr);
    EXPECT_NE(rt->FindScene("Assets/Data/Game.json"), nullptr);

    // The second call must do no further harm, as with the asset loader. The unload is checked
    // after frames have run.
    loader.Dispose();
    loader.Dispose();
    rt->StepFrames(2);
    EXPECT_EQ(rt->Find("GameRoot"), nullptr);
    EXPECT_EQ(rt->FindScene("Assets/Data/Game.json"), nullptr);
}

TEST_F(Loaders, SceneStillLoadingAtDisposeIsUnloadedOnceItArrives) {
    auto loader = std::make_unique<SceneLoader>();
    auto load = loader->LoadScene("Assets/Data/Game.json", engine::LoadSceneMode::Additive);
    loader->Dispose();
    // Activation is allowed only after the dispose, through the load the test still holds. The
    // scene finishes loading within the four frames and is taken out again, so isDone is true
    // while neither the root nor the scene can be found.
    load->allowSceneActivation = true;
    rt->StepFrames(4);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(rt->Find("GameRoot"), nullptr);
    EXPECT_EQ(rt->FindScene("Assets/Data/Game.json"), nullptr);
}

TEST_F(Loaders, SceneLoaderDroppedWithoutDisposeLeavesTheSceneLoaded) {
    std::shared_ptr<engine::SceneLoad> load;
    {
        SceneLoader dropped;
        load = dropped.LoadScene("Assets/Data/Game.json", engine::LoadSceneMode::Additive);
        load->allowSceneActivation = true;
    }
    // The loader is already gone before the first frame runs, so the scene arrives without it and
    // nothing unloads it.
    rt->StepFrames(4);
    EXPECT_NE(rt->Find("GameRoot"), nullptr);
}

}  // namespace
