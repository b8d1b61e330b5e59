// A simulated novice: how often a player who looks one move ahead wins a level, and how often it
// walks into a position with no win left.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "levels/LevelBoard.h"

namespace levels {

// The novice's one move of look-ahead, from what a player sees: top colours, top runs, nut counts
// and finished sticks (never the colour of a nut still hidden). Finishing a stick beats joining a
// run of the same colour, which beats a move onto an empty stick; equals are picked at random. It
// never takes back its last move (it does not undo) and never plays a move that changes nothing
// (a lone run carried onto an empty stick).
struct NoviceTry {
  bool won = false;
  bool stuck = false;  // it had no move left to play
  int moves = 0;
  LevelBoard last;     // the position it ended on
};

// The moves the novice likes best on `board`, all liked alike: never `last` played back, nor
// `barred` (a move the player has just taken back), nor a move that changes nothing.
void NoviceFavourites(const LevelBoard& board, const Move* last, const Move* barred, std::vector<Move>* best);
// One of `moves` by the try's random picks, the same on every machine.
Move PickAmong(const std::vector<Move>& moves, std::mt19937_64& rng);
// The random picks of one try.
std::mt19937_64 TryRandom(uint64_t seed);

// One try on `board` with the random picks of `seed`; gives up after `moveLimit` moves.
NoviceTry PlayNovice(const LevelBoard& board, int moveLimit, uint64_t seed);

struct NoviceOptions {
  int tries = 100;
  uint64_t seed = 1;
  bool deadEnds = true;                 // prove, for each lost try, whether it ended with no win left
  uint64_t deadEndBudget = 1'000'000;   // positions one such proof may store
};

struct NoviceMeasure {
  int tries = 0;
  int wins = 0;
  // Tries that ended in a dead end (a position from which no win exists). The novice never undoes,
  // so a try meets at most one: every position after the first one is a dead end too.
  int deadEnds = 0;
  int undecided = 0;  // lost tries whose last position the proof budget could not settle
  double WinRate() const { return tries ? double(wins) / tries : 0.0; }
  double DeadEndsPerTry() const { return tries ? double(deadEnds) / tries : 0.0; }
};

// The random picks of try `k` of a measure seeded with `seed`.
uint64_t NoviceTrySeed(uint64_t seed, int k);

// Which tries measure a level: the ones the generator chooses levels with, or a held-out set that
// reports on them. A level kept because its tries happened to go well would look better than it
// is if the same tries then reported on it.
enum class TrySeeds { Choosing, HeldOut };
// The measure seed of level `number`: the number itself for choosing; the held-out seed lies
// 2^32 numbers further on, so that no held-out try of any level (below 2^32, under 1,000,003 tries)
// meets a choosing try of any level.
uint64_t LevelMeasureSeed(int number, TrySeeds seeds);

// `tries` seeded tries, each giving up after 3 × `par` moves.
NoviceMeasure MeasureNovice(const LevelBoard& board, int par, const NoviceOptions& options = {});

}  // namespace levels
