// The daily board, dealt and proven as the game makes it on the device: 520 dates of one weekday
// (ten years from 2027-01-04, a Monday) each made once; the counters give the median and slowest
// day, how many fell back to Monday's shape, and the shortest, mean and longest par of the weekday.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "levels/LevelDaily.h"

using namespace levels;

namespace {

void BM_DailyBoard(benchmark::State& state) {
  const int weekday = static_cast<int>(state.range(0));
  const int32_t firstMonday = DailyDayNumber({2027, 1, 4});
  std::vector<double> ms;
  int fallbacks = 0, shortest = 1 << 30, longest = 0;
  double parSum = 0;
  for (auto _ : state) {
    ms.clear();
    fallbacks = 0;
    parSum = 0;
    for (int week = 0; week < 520; ++week) {
      const DailyDate date = DailyDateOfDay(firstMonday + week * 7 + weekday - 1);
      const auto start = std::chrono::steady_clock::now();
      const DailyLevel daily = MakeDailyLevel(date);
      ms.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000);
      benchmark::DoNotOptimize(daily.par);
      fallbacks += daily.candidate >= kDailyCandidates;
      shortest = std::min(shortest, daily.par);
      longest = std::max(longest, daily.par);
      parSum += daily.par;
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  state.counters["fallbacks"] = fallbacks;
  state.counters["par_min"] = shortest;
  state.counters["par_max"] = longest;
  state.counters["par_mean"] = parSum / double(ms.size());
}
BENCHMARK(BM_DailyBoard)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
