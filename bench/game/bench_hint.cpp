// The hint on every shipped level. In the game: the level loaded, the hint button's request the
// moment the board takes taps, frames until the hint stands on the board (its search ran while the
// nuts dropped in). And the search alone from a cold start, as for a hint asked on the frame a move
// lands: from each level's start and from boards a few seeded random moves into it, sliced as the
// game slices it, with the longest single slice.
#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdService.h"
#include "engine/store/MemoryStore.h"
#include "engine/time/Stopwatch.h"
#include "game/GameComponents.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/DeadEndWatch.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "support/AnalyticsRecorder.h"
#include "levels/LevelBoard.h"
#include "levels/LevelReader.h"
#include "levels/LevelSolver.h"
#include "support/SourceDir.h"

using namespace levels;

namespace {

constexpr int kReadyFrames = 10;
constexpr int kWalkMoves = 8;

std::string DataTable() { return testsupport::SourceDir().string() + "/assets/Assets/GamePlay/DataTable"; }

struct Level {
    std::string folder;
    int number = 0;
    LevelBoard start;
};

// Every file the index names.
std::vector<Level> ShippedLevels() {
    std::vector<Level> out;
    std::ifstream in(DataTable() + "/LevelIndex.txt");
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& [folder, first, last] : levels::ReadLevelIndex(text.str())) {
        for (int n = first; n <= last; ++n) {
            ConfigPB::LevelData level;
            int height = 0;
            std::string error;
            if (ReadLevelFile(DataTable() + "/" + folder + "/Lv_" + std::to_string(n) + ".txt", &level, &height, &error))
                out.push_back({folder, n, LevelBoard::FromLevel(level, height)});
        }
    }
    return out;
}

struct Sample {
    int frames = 0;
    double ms = 0;
    SolveStatus status = SolveStatus::Unknown;
};

// The hint as the game gets it: one search object for the whole game, restarted on each board, a
// slice a frame (the first on the frame of the tap).
Sample HintOn(SlicedSearch& search, const LevelBoard& board, std::vector<double>& slices) {
    Sample s;
    engine::Stopwatch whole;
    engine::Stopwatch slice;
    search.Restart(board, SearchGoal::Fewest);
    for (bool done = search.Done(); !done;) {
        if (s.frames > 0) slice.Restart();
        done = search.Run([&slice] { return slice.ElapsedMs() >= DeadEndWatch::kSliceMs; });
        if (done) (void)search.FirstMove();  // worked out on the frame the search ends
        slices.push_back(slice.ElapsedMs());
        ++s.frames;
    }
    s.frames = std::max(s.frames, 1);
    s.ms = whole.ElapsedMs();
    s.status = search.Status();
    return s;
}

void Report(benchmark::State& state, std::vector<Sample> samples, std::vector<double> slices) {
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.frames < b.frames; });
    state.counters["boards"] = double(samples.size());
    state.counters["median_frames"] = samples[samples.size() / 2].frames;
    state.counters["p99_frames"] = samples[samples.size() * 99 / 100].frames;
    state.counters["worst_frames"] = samples.back().frames;
    state.counters["over_10_frames"] =
        double(std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.frames > kReadyFrames; }));
    double worstMs = 0;
    for (const Sample& s : samples) worstMs = std::max(worstMs, s.ms);
    state.counters["worst_ms"] = worstMs;
    state.counters["dead_ends"] =
        double(std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.status == SolveStatus::Unsolvable; }));
    state.counters["not_found"] = double(std::count_if(samples.begin(), samples.end(), [](const Sample& s) {
        return s.status != SolveStatus::Optimal && s.status != SolveStatus::Unsolvable;
    }));
    std::sort(slices.begin(), slices.end());
    state.counters["longest_slice_ms"] = slices.back();
    state.counters["slices_over_2ms"] = double(std::count_if(slices.begin(), slices.end(), [](double ms) { return ms > 2.0; }));
}

// The search alone on `walk` seeded random moves into every shipped level (0: its start).
void SearchEveryLevel(benchmark::State& state, int walk) {
    const std::vector<Level> levels = ShippedLevels();
    if (levels.empty()) {
        state.SkipWithError(("no shipped levels read under " + DataTable()).c_str());
        return;
    }
    std::vector<Sample> samples;
    std::vector<double> slices;
    for (auto _ : state) {
        samples.clear();
        slices.clear();
        std::mt19937_64 rng(29);
        SolveOptions options;
        options.maxStates = DeadEndWatch::kMaxStates;
        SlicedSearch search(levels.front().start, options, SearchGoal::Fewest);
        for (const Level& l : levels) {
            LevelBoard b = l.start;
            for (int k = 0; k < walk && !b.IsWon(); ++k) {
                const std::vector<Move> moves = b.LegalMoves();
                if (moves.empty()) break;
                const Move m = moves[rng() % moves.size()];
                b.Apply(m.from, m.to);
            }
            if (!b.IsWon()) samples.push_back(HintOn(search, b, slices));
        }
    }
    Report(state, samples, slices);
}

void BM_HintAtEveryShippedLevelStart(benchmark::State& state) { SearchEveryLevel(state, 0); }
BENCHMARK(BM_HintAtEveryShippedLevelStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HintAfterRandomMovesOnEveryShippedLevel(benchmark::State& state) { SearchEveryLevel(state, kWalkMoves); }
BENCHMARK(BM_HintAfterRandomMovesOnEveryShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HintInTheGameOnEveryShippedLevel(benchmark::State& state) {
    const std::vector<Level> levels = ShippedLevels();
    if (levels.empty()) {
        state.SkipWithError(("no shipped levels read under " + DataTable()).c_str());
        return;
    }
    engine::Log::SetStderr(false);
    engine::Platform::SetSystemLanguage(engine::SystemLanguage::English);
    std::vector<int> readyFrames, buildFrames;
    int notShown = 0;
    for (auto _ : state) {
        readyFrames.clear();
        buildFrames.clear();
        notShown = 0;
        engine::Runtime rt({1080, 1920, testsupport::AssetRoot()});
        rt.SetStore(std::make_unique<engine::MemoryStore>());
        RegisterGameComponents();
        engine::AnalyticsRecorder analytics;
        engine::LocalAdService ads;
        engine::AnalyticsService::SetCurrent(&analytics);
        engine::AdService::SetCurrent(&ads);
        rt.LoadSceneAsync("Assets/GamePlay/Scenes/Launch.json", engine::LoadSceneMode::Additive, true);
        for (int f = 0; f < 600 && !(LevelPlayMgr::Instance() && !LevelPlayMgr::Instance()->listStickBev.empty()); ++f)
            rt.Step(1.0 / 60.0);
        LevelPlayMgr* m = LevelPlayMgr::Instance();
        if (!m) {
            state.SkipWithError("the game did not start");
            break;
        }
        for (const Level& l : levels) {
            NormalDataHandler::Instance()->CurrNormalLevelIsHard = l.folder == "levelhard";
            if (l.folder == "speciallevel")
                m->LoadSpecialLevel(l.number);
            else
                m->LoadLevel(l.number, l.folder == "levelhard");
            int built = 0;
            while (m->bInitViewing && built < 1200) {
                rt.Step(1.0 / 60.0);
                ++built;
            }
            buildFrames.push_back(built);
            // The tap lands on the first frame the board takes taps, and the hint is drawn from the
            // frame it stands on.
            m->RequestHint();
            int frames = 1;
            while (!m->HintShown() && frames <= 1200) {
                rt.Step(1.0 / 60.0);
                ++frames;
            }
            if (!m->HintShown()) ++notShown;
            readyFrames.push_back(m->HintShown() ? frames : 1200);
        }
        rt.Quit();
        engine::AdService::SetCurrent(nullptr);
        engine::AnalyticsService::SetCurrent(nullptr);
    }
    std::sort(readyFrames.begin(), readyFrames.end());
    std::sort(buildFrames.begin(), buildFrames.end());
    state.counters["levels"] = double(readyFrames.size());
    state.counters["build_frames_min"] = buildFrames.front();
    state.counters["median_frames"] = readyFrames[readyFrames.size() / 2];
    state.counters["worst_frames"] = readyFrames.back();
    state.counters["over_10_frames"] =
        double(std::count_if(readyFrames.begin(), readyFrames.end(), [](int f) { return f > kReadyFrames; }));
    state.counters["not_shown"] = notShown;
}
BENCHMARK(BM_HintInTheGameOnEveryShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
