// Object pool: one pool per address, reuse of given-back objects, release by address and by tag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/framework/FrameworkComponents.h"
#include "game/framework/GameObjectPool.h"

// What the pool holds, read where no game code needs to.
struct GameObjectPoolProbe {
    // Looks the address up with find, so a probe never adds an entry. Null means the address has
    // no pool, which differs from a pool that exists with nothing parked in it. The returned
    // pointer is borrowed from the pool's map.
    static const PoolInfo* FindPool(const GameObjectPool& p, const std::string& path) {
        auto it = p.dicPath2Info.find(path);
        return it == p.dicPath2Info.end() ? nullptr : it->second.get();
    }
    // Lists the addresses in the order the tag's list holds them. A tag with no entry and a tag
    // with an empty list both come back as an empty vector, so the release tests look at FindPool
    // as well.
    static std::vector<std::string> PoolPaths(const GameObjectPool& p, GameObjectPoolTag tag) {
        std::vector<std::string> out;
        if (auto it = p.dicTag2ListPool.find(tag); it != p.dicTag2ListPool.end())
            for (auto& info : it->second) out.push_back(info->path);
        return out;
    }
    // Counts the objects now out with callers. Recycle takes the object's entry out again, so the
    // count is 0 once the only object out has been given back.
    static size_t HandedOutCount(const GameObjectPool& p) { return p.dicId2Pool.size(); }
};

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Ref;

const char* kNut = "Assets/Pool/Nut.json";
const char* kCap = "Assets/Pool/Cap.json";

// Each test runs a real runtime over a temporary asset directory holding two templates, with the
// pool as a component on a holder object. Nut has a position and a child, so a test can see that
// the whole template was built; Cap is a bare second address for the tests that need two pools.
class Pool : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        // The process id keeps test processes that run side by side out of each other's directory.
        // Tests in one process share the path, which works because TearDown empties it each time.
        root = fs::temp_directory_path() / ("fw-pool-" + std::to_string(::getpid()));
        fs::create_directories(root / "Assets/Pool");
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before anything loads it.
        std::ofstream(root / kNut) << R"({"root":{"name":"Nut","position":[1,2,3],"children":[{"name":"Mesh"}]}})";
        std::ofstream(root / kCap) << R"({"root":{"name":"Cap"}})";
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{.assetRoot = root.string()});
        RegisterFrameworkComponents();
        holder = GameObject::Create("Pool");
        // The holder stands off the origin so that reparenting shows. The template sits at x = 1;
        // had the move under the pool kept the local position instead of the world one, the object
        // would read x = 11.
        holder->transform().SetPosition({10, 0, 0});
        pool = holder->AddComponent<GameObjectPool>();
    }
    void TearDown() override {
        // The runtime goes before the directory that its asset root names. The holder and pool
        // pointers are plain borrowed ones, so nothing is deleted through them here.
        rt.reset();
        fs::remove_all(root);
    }
    engine::AssetSystem& assets() { return rt->Assets(); }

    fs::path root;
    std::unique_ptr<engine::Runtime> rt;
    GameObject* holder = nullptr;
    GameObjectPool* pool = nullptr;
};

TEST_F(Pool, OneAddressMakesOnePoolAndEveryRequestADistinctObject) {
    EXPECT_EQ(GameObjectPool::Instance().Get(), pool);
    GameObject* a = pool->GetGameObject(kNut, GameObjectPoolTag::None);
    GameObject* b = pool->GetGameObject(kNut, GameObjectPoolTag::None);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Two objects but one file load and one reference: the pool holds the template once, however
    // many objects are built from it.
    EXPECT_EQ(assets().FileLoads(), 1);
    EXPECT_EQ(assets().RefCount(kNut), 1);
    EXPECT_EQ(GameObjectPoolProbe::PoolPaths(*pool, GameObjectPoolTag::None), (std::vector<std::string>{kNut}));
    EXPECT_EQ(a->Parent(), holder);
    EXPECT_NE(a->Find("Mesh"), nullptr);
    // Built at the template's position in the world, and kept there when moved under the pool.
    EXPECT_NEAR(a->transform().Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->transform().Position().y, 2.0f, 1e-5f);
}

TEST_F(Pool, GivenBackObjectsAreParkedInactiveAndHandedOutAgain) {
    GameObject* a = pool->GetGameObject(kNut);
    pool->Recycle(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(GameObjectPoolProbe::FindPool(*pool, kNut)->pool.size(), 1u);
    // Recycle does two things that must stay in step: it parks the object in its pool's list and
    // drops it from the handed-out map.
    EXPECT_EQ(GameObjectPoolProbe::HandedOutCount(*pool), 0u);

    GameObject* again = pool->GetGameObject(kNut);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_TRUE(GameObjectPoolProbe::FindPool(*pool, kNut)->pool.empty());

    // Giving it back twice parks it once; the second time it is a stranger and is destroyed.
    pool->Recycle(again);
    // The Ref is taken while the object still lives. It turns false once the object is destroyed,
    // which the raw pointer could not show.
    Ref<GameObject> ref(again);
    pool->Recycle(again);
    rt->StepFrames(1);
    EXPECT_FALSE(ref);
    // The destroyed object is skipped and a fresh one built.
    GameObject* fresh = pool->GetGameObject(kNut);
    // The new object is not compared with the old pointer, since the address of a destroyed object
    // may be used again.
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveSelf());
}

// The stranger has no entry in the handed-out map, so Recycle finds no pool to park it in. Handing
// an object to Recycle therefore gives it up in either case.
TEST_F(Pool, ObjectsThePoolNeverHandedOutAreDestroyed) {
    GameObject* stranger = GameObject::Create("Stranger");
    Ref<GameObject> ref(stranger);
    pool->Recycle(stranger);
    rt->StepFrames(1);
    EXPECT_FALSE(ref);
}

// One object is parked and one is still out, so the test sees both sides: the release destroys
// what is parked and leaves the other with its caller.
TEST_F(Pool, ReleaseByAddressDestroysParkedObjectsAndDropsTheTemplate) {
    GameObject* parked = pool->GetGameObject(kNut);
    GameObject* out = pool->GetGameObject(kNut);
    Ref<GameObject> parkedRef(parked), outRef(out);
    pool->Recycle(parked);
    pool->ReleasePool(kNut);
    rt->StepFrames(1);
    EXPECT_FALSE(parkedRef);
    EXPECT_TRUE(outRef);
    EXPECT_EQ(assets().RefCount(kNut), 0);
    EXPECT_EQ(GameObjectPoolProbe::FindPool(*pool, kNut), nullptr);
    EXPECT_TRUE(GameObjectPoolProbe::PoolPaths(*pool, GameObjectPoolTag::None).empty());

    // The object still out no longer belongs anywhere: giving it back destroys it.
    pool->Recycle(out);
    rt->StepFrames(1);
    EXPECT_FALSE(outRef);

    // The next request builds a new pool and loads the template again.
    EXPECT_NE(pool->GetGameObject(kNut), nullptr);
    // The counter runs from the start of the runtime: one load for the first pool, one for the
    // pool built after the release.
    EXPECT_EQ(assets().FileLoads(), 2);
}

TEST_F(Pool, ReleaseByTagReleasesEveryPoolOfItAndForgetsTheTag) {
    // Getting an object and giving it straight back leaves each pool with one parked object, so
    // the holder has children that the release must clear.
    pool->Recycle(pool->GetGameObject(kNut));
    pool->Recycle(pool->GetGameObject(kCap));
    EXPECT_EQ(GameObjectPoolProbe::PoolPaths(*pool, GameObjectPoolTag::None), (std::vector<std::string>{kNut, kCap}));
    pool->ReleasePool(GameObjectPoolTag::None);
    EXPECT_TRUE(GameObjectPoolProbe::PoolPaths(*pool, GameObjectPoolTag::None).empty());
    EXPECT_EQ(GameObjectPoolProbe::FindPool(*pool, kNut), nullptr);
    EXPECT_EQ(GameObjectPoolProbe::FindPool(*pool, kCap), nullptr);
    EXPECT_EQ(assets().RefCount(kNut) + assets().RefCount(kCap), 0);
    rt->StepFrames(1);
    // Checked after the frame step, as the destroyed objects are gone from the holder by then.
    EXPECT_EQ(holder->ChildCount(), 0u);
    // Nothing left to release: both calls are quiet no-ops.
    pool->ReleasePool(GameObjectPoolTag::None);
    pool->ReleasePool("Assets/Pool/None.json");
}

TEST_F(Pool, TemplateThatDoesNotLoadIsReportedAndBuildsNothing) {
    engine::LogCapture log;
    EXPECT_EQ(pool->GetGameObject("Assets/Pool/None.json"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "加载预制体失败:Assets/Pool/None.json"));
    EXPECT_NE(GameObjectPoolProbe::FindPool(*pool, "Assets/Pool/None.json"), nullptr);
    // Cleared so that the count below covers the second request alone.
    log.Clear();
    EXPECT_EQ(pool->GetGameObject("Assets/Pool/None.json"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);  // the pool exists; it is not loaded again
}

}  // namespace
