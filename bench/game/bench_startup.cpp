// Start-up to the first frame with the level's board built, headless, on the shipped assets and a
// real SQLite save; the splash's designed count to 100 comes after that and is not part of it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdService.h"
#include "engine/store/SqliteStore.h"
#include "game/GameComponents.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "support/AnalyticsRecorder.h"
#include "support/SourceDir.h"

namespace {

// SPINDLE_ASSETS points at another asset tree (to measure an older build on its own assets).
std::string AssetRoot() {
    const char* dir = std::getenv("SPINDLE_ASSETS");
    return dir && *dir ? dir : testsupport::AssetRoot();
}

void BM_StartupToFirstBoardFrame(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::Platform::SetSystemLanguage(engine::SystemLanguage::English);
    const auto dir = std::filesystem::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state.ResumeTiming();
        {
            engine::Runtime rt({1080, 1920, AssetRoot()});
            rt.SetStore(engine::SqliteStore::Open((dir / "save.db").string()));
            RegisterGameComponents();
            engine::AnalyticsRecorder analytics;
            engine::LocalAdService ads;
            engine::AnalyticsService::SetCurrent(&analytics);
            engine::AdService::SetCurrent(&ads);
            rt.LoadSceneAsync("Assets/GamePlay/Scenes/Launch.json", engine::LoadSceneMode::Additive, true);
            frames = 0;
            while (!(LevelPlayMgr::Instance() && !LevelPlayMgr::Instance()->listStickBev.empty()) && frames < 600) {
                rt.Step(1.0 / 60.0);
                ++frames;
            }
            if (frames >= 600) state.SkipWithError("the board never appeared");
            state.PauseTiming();
            rt.Quit();
            engine::AdService::SetCurrent(nullptr);
            engine::AnalyticsService::SetCurrent(nullptr);
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstBoardFrame)->Unit(benchmark::kMillisecond);

}  // namespace
