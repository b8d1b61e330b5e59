// The dead-end search (the game's fewest-move search, which serves the hint too) on the largest
// shipped boards (14 sticks of height 6, 12 colours): every board a player meets along the solution
// and along seeded random play, searched in the game's frame slices; the counters give the whole
// search per move (median and worst), the longest single slice, and how many boards were proven
// lost, winnable or left unspoken.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/time/Stopwatch.h"
#include "game/puzzle/BoardSearch.h"
#include "levels/LevelBoard.h"
#include "levels/LevelReader.h"
#include "levels/LevelSolver.h"
#include "support/SourceDir.h"

using namespace levels;

namespace {

// The non-hidden hard stages of the last levels: the biggest boards the game ships.
constexpr int kLevels[] = {491, 492, 493, 494, 495, 497, 498, 499, 500};
constexpr int kRandomWalks = 3;
constexpr int kWalkMoves = 60;

std::vector<LevelBoard> BoardsMet() {
    std::vector<LevelBoard> boards;
    std::mt19937_64 rng(20261224);
    for (int n : kLevels) {
        const std::string path = testsupport::SourceDir().string() + "/assets/Assets/GamePlay/DataTable/levelhard/Lv_" +
                                 std::to_string(n) + ".txt";
        ConfigPB::LevelData level;
        int height = 0;
        std::string error;
        if (!ReadLevelFile(path, &level, &height, &error)) continue;
        const LevelBoard start = LevelBoard::FromLevel(level, height);
        LevelBoard b = start;
        for (const Move& m : SolveAny(start).moves) {
            b.Apply(m.from, m.to);
            boards.push_back(b);
        }
        for (int walk = 0; walk < kRandomWalks; ++walk) {
            b = start;
            for (int k = 0; k < kWalkMoves && !b.IsWon(); ++k) {
                const std::vector<Move> moves = b.LegalMoves();
                if (moves.empty()) break;
                const Move m = moves[rng() % moves.size()];
                b.Apply(m.from, m.to);
                boards.push_back(b);
            }
        }
    }
    return boards;
}

void BM_DeadEndSearchPerMove(benchmark::State& state) {
    const std::vector<LevelBoard> boards = BoardsMet();
    if (boards.empty()) {
        state.SkipWithError(("no shipped boards read under " + testsupport::SourceDir().string()).c_str());
        return;
    }
    std::vector<double> perMove, sliceMs;
    double longestSlice = 0;
    int lost = 0, winnable = 0, unspoken = 0, mostSlices = 0;
    for (auto _ : state) {
        perMove.clear();
        sliceMs.clear();
        longestSlice = 0;
        lost = winnable = unspoken = mostSlices = 0;
        for (const LevelBoard& board : boards) {
            SolveOptions options;
            options.maxStates = BoardSearch::kMaxStates;
            engine::Stopwatch whole;
            // The search is made on the frame the move lands and gets its first slice on that frame.
            engine::Stopwatch slice;
            SlicedSearch search(board, options, SearchGoal::Fewest);  // the one the game runs
            int slices = 0;
            for (bool done = search.Done(); !done; ++slices) {
                if (slices > 0) slice.Restart();
                done = search.Run([&slice] { return slice.ElapsedMs() >= BoardSearch::kSliceMs; });
                sliceMs.push_back(slice.ElapsedMs());
                longestSlice = std::max(longestSlice, sliceMs.back());
            }
            perMove.push_back(whole.ElapsedMs());
            mostSlices = std::max(mostSlices, slices);
            lost += search.Status() == SolveStatus::Unsolvable;
            winnable += search.Status() == SolveStatus::Found || search.Status() == SolveStatus::Optimal;
            unspoken += search.Status() == SolveStatus::Unknown;
        }
    }
    std::sort(perMove.begin(), perMove.end());
    state.counters["boards"] = double(perMove.size());
    state.counters["median_ms"] = perMove[perMove.size() / 2];
    state.counters["worst_ms"] = perMove.back();
    state.counters["worst_frames"] = mostSlices;
    std::sort(sliceMs.begin(), sliceMs.end());
    state.counters["longest_slice_ms"] = longestSlice;
    state.counters["p999_slice_ms"] = sliceMs[sliceMs.size() * 999 / 1000];
    state.counters["slices_over_2ms"] = double(std::count_if(sliceMs.begin(), sliceMs.end(), [](double ms) { return ms > 2.0; }));
    state.counters["slices"] = double(sliceMs.size());
    state.counters["lost"] = lost;
    state.counters["winnable"] = winnable;
    state.counters["unspoken"] = unspoken;
}
BENCHMARK(BM_DeadEndSearchPerMove)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
