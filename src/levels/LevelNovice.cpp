// The novice's move choice, its tries, and the proof of where a lost try ended.
#include "levels/LevelNovice.h"

#include <map>
#include <random>
#include <string>

#include "levels/LevelSolver.h"

namespace levels {

namespace {

// How much the novice likes a move, or -1 for one it never plays.
int Liking(const LevelBoard& board, int from, int to, int count, const Move* last) {
  if (last && from == last->to && to == last->from) return -1;
  const BoardStick& s = board.Stick(from);
  const BoardStick& t = board.Stick(to);
  if (t.nuts.empty()) return s.topCount == static_cast<int>(s.nuts.size()) ? -1 : 0;
  // The target's run is all it holds and the move fills it: the stick will be finished.
  const int held = static_cast<int>(t.nuts.size());
  if (t.topCount == held && held + count == board.Height()) return 2;
  return 1;
}

}  // namespace

NoviceTry PlayNovice(const LevelBoard& board, int moveLimit, uint64_t seed) {
  std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  std::mt19937_64 rng(seq);
  NoviceTry run;
  run.last = board;
  LevelBoard& b = run.last;
  Move last{};
  bool haveLast = false;
  std::vector<Move> best;
  while (!b.IsWon()) {
    if (run.moves >= moveLimit) return run;
    best.clear();
    int bestLiking = -1;
    for (int from = 0; from < b.StickCount(); ++from) {
      for (int to = 0; to < b.StickCount(); ++to) {
        const int count = b.MoveCount(from, to);
        if (count == 0) continue;
        const int liking = Liking(b, from, to, count, haveLast ? &last : nullptr);
        if (liking < 0 || liking < bestLiking) continue;
        if (liking > bestLiking) best.clear();
        bestLiking = liking;
        best.push_back(Move{from, to});
      }
    }
    if (best.empty()) {
      run.stuck = true;
      return run;
    }
    // Plain modulo rather than a distribution: the picks must be the same on every standard library.
    last = best[rng() % best.size()];
    haveLast = true;
    b.Apply(last.from, last.to);
    ++run.moves;
  }
  run.won = true;
  return run;
}

uint64_t NoviceTrySeed(uint64_t seed, int k) { return seed * 1'000'003ull + static_cast<uint64_t>(k); }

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
