// The novice's move choice, its tries, and the proof of where a lost try ended.
#include "levels/LevelNovice.h"

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "levels/LevelSolver.h"

namespace levels {


void NoviceFavourites(const LevelBoard& board, const Move* last, const Move* barred, std::vector<Move>* best) {
  // The tries run this for every move they make: the sticks' state is read once into flat arrays,
  // and the pairs are walked in the order MoveCount's rules would accept them.
  constexpr int kMax = 32;
  const int n = std::min(board.StickCount(), kMax), height = board.Height();
  int held[kMax], top[kMax], run[kMax];
  bool finished[kMax];
  for (int i = 0; i < n; ++i) {
    const BoardStick& s = board.Stick(i);
    held[i] = static_cast<int>(s.nuts.size());
    top[i] = s.topColor;
    run[i] = s.topCount;
    finished[i] = s.finished;
  }
  best->clear();
  int bestLiking = -1;
  for (int from = 0; from < n; ++from) {
    if (held[from] == 0 || finished[from]) continue;
    for (int to = 0; to < n; ++to) {
      if (to == from || finished[to]) continue;
      // How much the novice likes the move: finishing a stick (its run is all it holds and the move
      // fills it) 2, joining a run 1, onto an empty stick 0 (never a lone run: nothing would change).
      int liking;
      if (held[to] == 0) {
        if (run[from] == held[from]) continue;
        liking = 0;
      } else {
        if (top[to] != top[from] || held[to] >= height) continue;
        const int count = std::min(run[from], height - held[to]);
        liking = run[to] == held[to] && held[to] + count == height ? 2 : 1;
      }
      if (liking < bestLiking) continue;
      if (last && from == last->to && to == last->from) continue;
      if (barred && barred->from == from && barred->to == to) continue;
      if (liking > bestLiking) best->clear();
      bestLiking = liking;
      best->push_back(Move{from, to});
    }
  }
}

Move PickAmong(const std::vector<Move>& moves, std::mt19937_64& rng) {
  // Plain modulo rather than a distribution: the picks must be the same on every standard library.
  return moves[rng() % moves.size()];
}

std::mt19937_64 TryRandom(uint64_t seed) {
  std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  return std::mt19937_64(seq);
}

NoviceTry PlayNovice(const LevelBoard& board, int moveLimit, uint64_t seed) {
  std::mt19937_64 rng = TryRandom(seed);
  NoviceTry run;
  run.last = board;
  LevelBoard& b = run.last;
  Move last{};
  bool haveLast = false;
  std::vector<Move> best;
  while (!b.IsWon()) {
    if (run.moves >= moveLimit) return run;
    NoviceFavourites(b, haveLast ? &last : nullptr, nullptr, &best);
    if (best.empty()) {
      run.stuck = true;
      return run;
    }
    last = PickAmong(best, rng);
    haveLast = true;
    b.Apply(last.from, last.to);
    ++run.moves;
  }
  run.won = true;
  return run;
}

uint64_t NoviceTrySeed(uint64_t seed, int k) { return seed * 1'000'003ull + static_cast<uint64_t>(k); }

uint64_t LevelMeasureSeed(int number, TrySeeds seeds) {
  const uint64_t n = static_cast<uint64_t>(number);
  return seeds == TrySeeds::Choosing ? n : n + (uint64_t{1} << 32);
}

NoviceMeasure MeasureNovice(const LevelBoard& board, int par, const NoviceOptions& options) {
  NoviceMeasure m;
  std::map<std::string, SolveStatus> proven;  // tries often end on the same position
  SolveOptions solve;
  solve.maxStates = options.deadEndBudget;
  for (int k = 0; k < options.tries; ++k) {
    const NoviceTry run = PlayNovice(board, 3 * par, NoviceTrySeed(options.seed, k));
    ++m.tries;
    if (run.won) {
      ++m.wins;
      continue;
    }
    if (!options.deadEnds) continue;
    const std::string key = run.last.ToString();
    auto it = proven.find(key);
    if (it == proven.end()) it = proven.emplace(key, SolveAny(run.last, solve).status).first;
    if (it->second == SolveStatus::Unsolvable)
      ++m.deadEnds;
    else if (it->second != SolveStatus::Found && it->second != SolveStatus::Optimal)
      ++m.undecided;
  }
  return m;
}

}  // namespace levels
