// The casual player's tries: the novice's choice, with undo and the extra stick when stuck.
#include "levels/LevelCasual.h"

#include <random>
#include <vector>

#include "levels/LevelNovice.h"

namespace levels {

namespace {

// How sorted a stick looks: the nuts of a stick that shows one colour only, all of them (a
// finished stick counts fully); 0 for a mixed stick or one with a hidden nut.
int Sorted(const BoardStick& stick) {
  for (const Nut& nut : stick.nuts) {
    if (nut.hidden || nut.color != stick.nuts.front().color) return 0;
  }
  return static_cast<int>(stick.nuts.size());
}

}  // namespace

CasualProps CasualPropsOf(int number) { return number <= 4 ? CasualProps{0, 0} : CasualProps{}; }

CasualTry PlayCasual(const LevelBoard& board, int moveLimit, uint64_t seed, const CasualProps& props) {
  std::mt19937_64 rng = TryRandom(seed);
  CasualTry run;
  run.last = board;
  LevelBoard& b = run.last;
  std::vector<MoveRecord> played;  // the moves undo can take back, latest last
  Move barred{};
  bool haveBarred = false;
  int undos = props.undos, sticks = props.extraSticks;
  int fruitless = 0;
  std::vector<Move> best;
  while (!b.IsWon()) {
    if (run.moves >= moveLimit) return run;
    const bool stuck = !b.CanContinue();
    if (stuck && sticks > 0 && b.AddStick()) {
      --sticks;
      run.extraStick = true;
      continue;
    }
    const Move lastMove = played.empty() ? Move{} : Move{played.back().from, played.back().to};
    NoviceFavourites(b, played.empty() ? nullptr : &lastMove, haveBarred ? &barred : nullptr, &best);
    if ((stuck || best.empty() || fruitless >= kCasualFruitlessRun) && undos > 0 && !played.empty()) {
      // The nuts go back as the game's undo moves them: shown nuts stay shown.
      const MoveRecord r = played.back();
      played.pop_back();
      b.StartMove(r.to, r.from, r.count);
      b.ReleaseSource(r.to);
      b.ReleaseTarget(r.from);
      b.EndMove(r.from);
      --undos;
      ++run.undos;
      barred = Move{r.from, r.to};
      haveBarred = true;
      fruitless = 0;
      continue;
    }
    if (best.empty()) {
      run.stuck = true;
      return run;
    }
    const Move m = PickAmong(best, rng);
    const int sortedFrom = Sorted(b.Stick(m.from)), sortedTo = Sorted(b.Stick(m.to));
    const int count = b.Apply(m.from, m.to);
    played.push_back(MoveRecord{m.from, m.to, count});
    haveBarred = false;
    ++run.moves;
    const bool better = Sorted(b.Stick(m.from)) > sortedFrom || Sorted(b.Stick(m.to)) > sortedTo;
    fruitless = better ? 0 : fruitless + 1;
  }
  run.won = true;
  return run;
}

CasualMeasure MeasureCasual(const LevelBoard& board, int par, int tries, uint64_t seed, const CasualProps& props) {
  CasualMeasure m;
  for (int k = 0; k < tries; ++k) {
    const CasualTry run = PlayCasual(board, 3 * par, NoviceTrySeed(seed, k), props);
    ++m.tries;
    m.wins += run.won;
    m.undos += run.undos;
    m.extraSticks += run.extraStick;
  }
  return m;
}

}  // namespace levels
