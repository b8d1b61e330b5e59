// The real game in a 1080 × 1920 window on a chosen level: frames per second, CPU per frame (the
// whole process, which with Mesa's software rasteriser includes its drawing threads, and the main
// thread alone), draws and triangles of one board frame. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "BenchGame.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/ui/UIMgr.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

// SPINDLE_ASSETS points at another asset tree (to measure an older build on its own assets).
std::string AssetRoot() {
    const char* dir = std::getenv("SPINDLE_ASSETS");
    return dir && *dir ? dir : testsupport::AssetRoot();
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One boot of the game on a data folder; the window is opened when asked.
struct Game : BenchGame {
    explicit Game(const fs::path& dir) : BenchGame(dir, 1080, 1920, AssetRoot()) {}
};

bool BoardReady() {
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    return m && !m->bInitViewing && !m->bWaitPlay && !m->listStickBev.empty();
}

// Frames of the playing screen over the board of `level` (argument), each finished before the next.
void BM_BoardWindow(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::Platform::SetSystemLanguage(engine::SystemLanguage::English);
    const fs::path dir = fs::temp_directory_path() / ("bench-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // A saved game whose current level is the one asked for.
        Game setup(dir);
        if (!setup.BootToMainScreen()) return state.SkipWithError("the main screen never opened");
        NormalDataHandler::Instance()->SetCurrNormalLevelId(int32_t(state.range(0)));
        setup.rt->StepFrames(2);
    }
    {
        Game game(dir);
        engine::SdlOptions o;
        o.width = 1080;
        o.height = 1920;
        o.hidden = false;
        o.vsync = false;
        o.resizable = false;
        auto window = engine::SdlBackend::Create(*game.rt, o);
        if (!window) return state.SkipWithError("no display: run under xvfb-run");
        // What a frame costs to draw, so every frame is drawn, still board or not.
        game.rt->SetRedrawAlways(true);
        if (!game.BootToMainScreen() || !engine::ClickButton("UIRoot/UIMain/Panel/btnTapToStart") ||
            !game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelPlaying") && BoardReady(); }, 10.0))
            return state.SkipWithError("the level never started");
        game.rt->StepSeconds(1.0);  // the board's entry animation settles
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state) {
            game.rt->Step(1.0 / 60.0);
            glFinish();
            ++frames;
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0, mainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0;
        state.counters["fps"] = secs > 0 ? frames / secs : 0.0;
        state.counters["cpu_ms"] = frames ? cpu * 1e3 / frames : 0.0;
        state.counters["main_cpu_ms"] = frames ? mainCpu * 1e3 / frames : 0.0;
        state.counters["sticks"] = double(LevelPlayMgr::Instance()->listStickBev.size());
        state.counters["draws"] = window->Renderer().Stats().drawCalls;
        state.counters["triangles"] = window->Renderer().Stats().triangles;
        // SPINDLE_BENCH_SCREENSHOT=prefix keeps the last frame as prefix-<level>.png, to compare looks.
        if (const char* shot = std::getenv("SPINDLE_BENCH_SCREENSHOT"); shot && *shot)
            window->Screenshot(std::string(shot) + "-" + std::to_string(state.range(0)) + ".png");
    }
    fs::remove_all(dir);
}
// Level 1 (the first board, under its guide) and level 338 (13 sticks, the largest shipped boards).
BENCHMARK(BM_BoardWindow)->Arg(1)->Arg(338)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
