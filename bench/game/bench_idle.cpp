// The real game left alone in a 540 × 960 window for 10 seconds on each idle screen, run by the
// desktop's own frame loop: the share of one core the whole process takes (llvmpipe's drawing
// threads included) and the frames drawn per second, drawing on change and with --redraw-always.
// Over a board, the playing screen's ad offer changes once within the 10 s.
// Run under xvfb-run, by hand: it takes about four minutes.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BenchGame.h"
#include "engine/core/Runtime.h"
#include "engine/input/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"
#include "game/screens/UILevelPlaying.h"
#include "game/ui/UIMgr.h"
#include "levels/LevelBoard.h"
#include "levels/LevelSolver.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kIdleSeconds = 10.0;

enum Screen { kMain, kBoard, kPause, kShop, kLevelComplete, kHidden, kGuidePause };
const char* const kScreenNames[] = {"main screen", "level 20 settled", "pause", "shop", "level complete", "hidden window",
                                    "pause over level 1's guide"};
// Into the idle time, the playing screen's ad offer changes (it does every 15 s of play).
constexpr double kOfferChangesAt = 4.0;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Game : BenchGame {
    explicit Game(const fs::path& dir) : BenchGame(dir, 540, 960, testsupport::AssetRoot()) {}
    void Seconds(double s) { StepUntil([] { return false; }, s); }
    bool Click(const std::string& path) {
        if (!engine::ClickButton(path)) return false;
        Seconds(0.05);
        return true;
    }
    static bool BoardReady() {
        LevelPlayMgr* m = LevelPlayMgr::Instance();
        return UIMgr::Instance()->IsShow("UILevelPlaying") && m && !m->bInitViewing && !m->bWaitPlay &&
               !m->listStickBev.empty();
    }
    bool StartLevel() { return Click("UIRoot/UIMain/Panel/btnTapToStart") && StepUntil(BoardReady, 10.0); }
    void TapStick(int index) {
        StickBev* s = LevelPlayMgr::Instance()->StickAt(index);
        const glm::vec3 p = engine::Camera::Main()->WorldToScreenPoint(s->HitBox()->WorldCenter());
        rt->input().QueueTap({p.x, p.y});
        Seconds(2.0 / 60.0);
    }
    // The solver's moves as taps, each landed before the next, up to the frame of the win.
    bool PlayToWin() {
        LevelPlayMgr* m = LevelPlayMgr::Instance();
        const levels::SolveResult plan = levels::SolveAny(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
        if (!plan.Solvable()) return false;
        for (const levels::Move& move : plan.moves) {
            TapStick(move.from);
            TapStick(move.to);
            StepUntil([] { return LevelPlayMgr::Instance()->bInitViewing; }, 1.6);
        }
        return LevelPlayMgr::Instance()->bInitViewing;
    }
};

bool Reach(Game& game, Screen screen) {
    if (!game.BootToMainScreen()) return false;
    switch (screen) {
        case kMain:
        case kHidden: break;
        case kBoard:
            if (!game.StartLevel()) return false;
            break;
        case kPause:
        case kGuidePause:
            if (!game.StartLevel() || !game.Click("UIRoot/UILevelPlaying/Panel/btnPause")) return false;
            break;
        case kShop:
            if (!game.Click("UIRoot/UIMain/Panel/btnCustomize")) return false;
            break;
        case kLevelComplete: {
            if (!game.StartLevel()) return false;
            // The first stage, then the hard one that follows it at once.
            auto complete = [] { return UIMgr::Instance()->IsShow("UILevelComplete"); };
            for (int stage = 0; stage < 2 && !complete(); ++stage)
                if (!game.PlayToWin() || !game.StepUntil([&] { return complete() || Game::BoardReady(); }, 15.0))
                    return false;
            if (!complete()) return false;
            break;
        }
    }
    // Whatever the screen plays as it opens (a board's entry, the reward count) has played out.
    game.Seconds(screen == kLevelComplete ? 8.0 : 3.0);
    if (screen == kHidden) {
        SDL_HideWindow(SDL_GL_GetCurrentWindow());
        game.Seconds(0.1);
        if (!game.rt->Hidden()) return false;
    }
    if (UILevelPlaying* playing = UIMgr::Instance()->FindUI<UILevelPlaying>(); playing && screen != kLevelComplete)
        playing->lastRefreshAdRewardTime =
            float(game.rt->time().GameTime() - UILevelPlaying::kAdRewardPeriod + kOfferChangesAt);
    return true;
}

// range(0): the screen; range(1): 1 to draw every frame (--redraw-always).
void BM_Idle(benchmark::State& state) {
    const Screen screen = Screen(state.range(0));
    state.SetLabel(std::string(kScreenNames[screen]) + (state.range(1) ? ", redraw always" : ", on change"));
    engine::Log::SetStderr(false);
    engine::Platform::SetSystemLanguage(engine::SystemLanguage::English);
    const fs::path dir = fs::temp_directory_path() / ("bench-idle-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (screen != kGuidePause) {
        // A saved game on level 20, the guide long done.
        Game setup(dir);
        if (!setup.BootToMainScreen()) return state.SkipWithError("the main screen never opened");
        NormalDataHandler::Instance()->SetCurrNormalLevelId(20);
        setup.Seconds(2.0 / 60.0);
    }
    {
        Game game(dir);
        engine::SdlOptions o;
        o.vsync = false;  // Xvfb has no display to wait for; the loop paces itself
        auto window = engine::SdlBackend::Create(*game.rt, o);
        if (!window) return state.SkipWithError("no display: run under xvfb-run");
        game.rt->SetRedrawAlways(state.range(1) != 0);
        if (!Reach(game, screen)) return state.SkipWithError("the screen was not reached");
        for (auto _ : state) {
            const int64_t drawn0 = game.rt->FramesDrawn(), frames0 = game.rt->time().FrameCount();
            const double cpu0 = ProcessCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            double secs = 0;
            // The loop of `spindle` itself (main.cpp): pace, then step by the real time elapsed.
            window->PaceFrame(*game.rt);
            while (secs < kIdleSeconds) {
                game.rt->Step(window->PaceFrame(*game.rt));
                secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            const double cpu = ProcessCpuSeconds() - cpu0;
            state.counters["cpu_pct"] = 100.0 * cpu / secs;
            state.counters["drawn_fps"] = double(game.rt->FramesDrawn() - drawn0) / secs;
            state.counters["steps_per_s"] = double(game.rt->time().FrameCount() - frames0) / secs;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Idle)
    ->ArgsProduct({{kMain, kBoard, kPause, kShop, kLevelComplete, kHidden, kGuidePause}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
