// Fewest-move solver speed: 200 seeded deals of 12 colours x height 4 with 2 empty sticks, each solved
// on its own; the counters report the median and slowest deal and the positions expanded per second.
#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "levels/LevelBoard.h"
#include "levels/LevelGenerator.h"
#include "levels/LevelReader.h"
#include "levels/LevelSolver.h"
#include "support/SourceDir.h"

using namespace levels;

namespace {

// Measures SolveFewest in two ways: over a fixed set of random deals, where each solve has its own
// clock so that the spread can be reported, and on a shipped level read from disk, where the
// benchmark library does the timing. Boards are built before the measured loops in both. The
// constant seed gives every run the same deals, which keeps results comparable.
constexpr uint64_t kDealSeed = 20261222;

// One generator runs through all the deals, so each board depends on the ones before it. The
// height given to FromLevel must match spec.height.
std::vector<LevelBoard> ClassicDeals(int count) {
  std::mt19937_64 rng(kDealSeed);
  DealSpec spec;
  spec.colors = 12;
  spec.height = 4;
  spec.empties = 2;
  std::vector<LevelBoard> boards;
  for (int i = 0; i < count; ++i) boards.push_back(LevelBoard::FromLevel(RandomDeal(spec, rng), 4));
  return boards;
}

void BM_ClassicDeals(benchmark::State& state) {
  const auto boards = ClassicDeals(200);
  std::vector<double> ms;
  uint64_t explored = 0;
  double seconds = 0;
  int unsolvable = 0, unproven = 0;
  for (auto _ : state) {
    ms.clear();
    explored = 0;
    seconds = 0;
    unsolvable = unproven = 0;
    for (const LevelBoard& board : boards) {
      // The clock covers the solve alone; the bookkeeping below stays out of both the per-deal
      // times and the states_per_s divisor.
      const auto start = std::chrono::steady_clock::now();
      const SolveResult r = SolveFewest(board);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(r.moves.data());
      ms.push_back(s * 1000);
      seconds += s;
      explored += r.statesExplored;
      unsolvable += r.status == SolveStatus::Unsolvable;
      // Counts deals where the solver ended with neither a proven shortest answer nor a proof that
      // none exists.
      unproven += r.status != SolveStatus::Unsolvable && r.status != SolveStatus::Optimal;
    }
  }
  std::sort(ms.begin(), ms.end());
  // With 200 sorted times this reads index 100, and p90 reads index 180.
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  state.counters["max_ms"] = ms.back();
  state.counters["states_per_s"] = explored / seconds;
  state.counters["unsolvable"] = unsolvable;
  state.counters["unproven"] = unproven;
}
// One iteration is already a pass over all 200 deals.
BENCHMARK(BM_ClassicDeals)->Unit(benchmark::kMillisecond)->Iterations(1);

// The hardest shipped normal level by fewest moves (Lv_414, 62 moves; see content/levels/curve.md).
void BM_ShippedLevel(benchmark::State& state) {
  const std::string path = testsupport::SourceDir().string() +
                           "/assets/Assets/GamePlay/DataTable/level/Lv_" +
                           std::to_string(state.range(0)) + ".txt";
  ConfigPB::LevelData level;
  int height = 0;
  std::string error;
  if (!ReadLevelFile(path, &level, &height, &error)) {
    state.SkipWithError((path + ": " + error).c_str());
    return;
  }
  const LevelBoard board = LevelBoard::FromLevel(level, height);
  SolveResult r;
  for (auto _ : state) {
    r = SolveFewest(board);
    benchmark::DoNotOptimize(r.moves.data());
  }
  state.counters["moves"] = static_cast<double>(r.moves.size());
  // 1 when the last solve was proven shortest, otherwise 0.
  state.counters["proven"] = r.status == SolveStatus::Optimal;
  state.counters["explored"] = static_cast<double>(r.statesExplored);
}
BENCHMARK(BM_ShippedLevel)->Arg(414)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, so other benchmark sources linked into the same program must not define their
// own.
BENCHMARK_MAIN();
