// A simulated casual player: the novice's preferences, plus the undo and the extra stick that a new
// player holds, used as a player uses them. Its share of wins is the headline measure of felt difficulty.
#pragma once

#include <cstdint>

#include "levels/LevelBoard.h"

namespace levels {

// What the casual player holds on one try. A new player starts with two undos and two extra
// sticks; the game offers the extra stick when the board is stuck, and a player takes the offer once.
// Levels 1 to 4 hide both buttons, so their tries hold nothing.
struct CasualProps {
  int undos = 2;
  int extraSticks = 1;
};

// Moves in a row that made no stick better, after which the casual player takes the last one back.
inline constexpr int kCasualFruitlessRun = 5;

// Props the game lets a player use on level `number` (nothing on the tutorial levels 1 to 4).
CasualProps CasualPropsOf(int number);

struct CasualTry {
  bool won = false;
  bool stuck = false;  // it had no move left and nothing left to take it back
  int moves = 0;       // moves played, undone ones included
  int undos = 0;
  bool extraStick = false;
  LevelBoard last;
};

// One try on `board` with the random picks of `seed`; gives up after `moveLimit` moves. It plays
// the novice's favourite moves; on a board with no useful move (the game's stuck test) it takes
// the extra stick once while the board has room for one, and otherwise, when stuck, when the novice
// has no move it would play, or after kCasualFruitlessRun moves that made no stick better, it
// undoes the last move (while it has undos) and does not play that move again straight away.
CasualTry PlayCasual(const LevelBoard& board, int moveLimit, uint64_t seed, const CasualProps& props);

struct CasualMeasure {
  int tries = 0;
  int wins = 0;
  int undos = 0;        // undos used over all tries
  int extraSticks = 0;  // tries that took the extra stick
  double WinRate() const { return tries ? double(wins) / tries : 0.0; }
};

// `tries` tries seeded as the novice's are (NoviceTrySeed of `seed`), each giving up after
// 3 × `par` moves.
CasualMeasure MeasureCasual(const LevelBoard& board, int par, int tries, uint64_t seed, const CasualProps& props);

}  // namespace levels
