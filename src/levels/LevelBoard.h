// The board of one level under the game's exact move rules, moves applied one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelDataTable.pb.h"

namespace levels {

struct Nut {
  int32_t color = 0;
  bool hidden = false;  // Mask levels: grey until the nut first becomes the top of its stick
};

// One stick's logical state, as StickBev carries it.
struct BoardStick {
  std::vector<Nut> nuts;  // bottom first; the last entry is the top nut
  bool finished = false;  // bEnd: set only when a move is released on the stick (RefreshEffect)
  int32_t topColor = -1;  // -1 when empty
  int topCount = 0;       // the top nut and the uncovered nuts of its colour directly below it
};

struct Move {
  int from = 0;
  int to = 0;
  bool operator==(const Move&) const = default;
};

class LevelBoard {
 public:
  LevelBoard() = default;
  // `sticks` lists each stick's colours bottom first (no zeros). In a mask board every nut starts
  // hidden; the build then shows the top nut of each stick, as the level build's RefreshState does.
  LevelBoard(int height, const std::vector<std::vector<int32_t>>& sticks, bool mask);
  // The board a level file builds: 0 entries make no nut, `height` is the level height.
  static LevelBoard FromLevel(const ConfigPB::LevelData& level, int height);
  // A board in the middle of play, as the game's sticks hold it (nuts with their hidden flags and
  // each stick's bEnd); topColor and topCount are taken as RefreshState leaves them. For the
  // autoplay, which asks the solver for a move from the board on screen.
  static LevelBoard FromState(int height, std::vector<BoardStick> sticks, bool mask);

  int Height() const { return height_; }
  int StickCount() const { return static_cast<int>(sticks_.size()); }
  const BoardStick& Stick(int index) const { return sticks_[index]; }
  bool IsMask() const { return mask_; }

  // How many nuts the tap pair from>to moves, 0 when the game refuses it: the source must hold a nut
  // and not be finished; the target must not be finished, must hold fewer than `height` nuts and be
  // empty or topped by the source's top colour. The count is the top run or as much of it as fits.
  int MoveCount(int from, int to) const;
  // Applies the move as MoveNut and its released points do; returns the count moved (0: refused).
  int Apply(int from, int to);
  std::vector<Move> LegalMoves() const;

  // CheckWin: every stick finished or empty.
  bool IsWon() const;
  // CheckCanContinueGame: an empty stick, or a pair with equal top colours where one whole top run fits.
  bool CanContinue() const;

  std::string ToString() const;

 private:
  void RefreshState(BoardStick& stick);
  void RefreshEffect(BoardStick& stick) const;

  int height_ = 0;
  bool mask_ = false;
  std::vector<BoardStick> sticks_;
};

}  // namespace levels
