// One frame of the loop with 1,000 running tweens and 1,000 waiting tasks; a durable store commit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Stays suspended for the whole measurement: a wait of 1e9 far outlasts frames that advance by
// 1/60, so the task counts as pending and the loop is never seen to resume.
Task WaitForever(GameObject* owner) {
    for (;;) {
        co_await Wait(1e9);
        owner->SetName(owner->Name());
    }
}

void BM_FrameWith1000TweensAnd1000Tasks(benchmark::State& state) {
    Log::SetStderr(false);
    Runtime rt;
    std::vector<GameObject*> objs;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("n" + std::to_string(i));
        objs.push_back(go);
        // Long tweens so that all of them keep running through the measurement.
        Tween::LocalMove(go->transform(), {0, 10, 0}, 1e6f);
        StartTask(go, WaitForever(go));
    }
    // Two frames run before timing, so the first-frame work of the new tweens and tasks stays out
    // of the result.
    rt.StepFrames(2);
    for (auto _ : state) rt.Step(1.0 / 60.0);
    // Read after the loop; a count below 1,000 would mean the timed frames carried less load than
    // intended.
    state.counters["tweens"] = double(rt.Tweens().ActiveCount());
    state.counters["tasks"] = double(rt.Tasks().PendingCount());
}
BENCHMARK(BM_FrameWith1000TweensAnd1000Tasks)->Unit(benchmark::kMicrosecond);

void BM_StoreCommit1KiB(benchmark::State& state) {
    Log::SetStderr(false);
    auto dir = std::filesystem::temp_directory_path() / ("bench-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The inner scope destroys the store before remove_all deletes the folder its database
        // lives in.
        auto store = SqliteStore::Open((dir / "save.db").string());
        std::string value(1024, 'a');
        int i = 0;
        for (auto _ : state) {
            // Changes one byte per commit, the index wrapping inside the 1,024 bytes: i = 1030
            // writes 'q' (1030 % 26 = 16) at index 6.
            value[size_t(i % 1024)] = char('a' + i % 26);
            ++i;
            store->Set("playerData", value);
            if (!store->Commit()) state.SkipWithError("commit failed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreCommit1KiB)->Unit(benchmark::kMicrosecond);

}  // namespace
