// The rules every shipped level must meet, and the proof that it can be won.
#pragma once

#include <string>

#include "levels/LevelBoard.h"
#include "levels/LevelDataTable.pb.h"
#include "levels/LevelSolver.h"

namespace levels {

constexpr int kMaxShippedSticks = kMaxBoardSticks - 1;  // an extra stick always fits
constexpr int kMaxShippedColors = 12;                   // the palette: colour ids 1..12
constexpr int kMaxBoardHeight = 10;                     // the tallest stick the board lays out

// How large a level may be: shipped levels leave room for the extra stick, the game takes any
// board it can lay out.
struct LevelLimits {
  int maxSticks = kMaxShippedSticks;
  int maxHeight = kMaxBoardHeight;
  // The board plays a stick full from the file (it finishes once a move ends on it); shipped
  // levels never start with one.
  bool fullSticks = false;
};
constexpr LevelLimits kBoardLimits{kMaxBoardSticks, kMaxBoardHeight, true};

// Empty when `level` meets the shape rules: at least one stick and a height of at least 1, no negative
// entry, 0s only after a stick's last nut, sticks and height within `limits` (14 sticks for shipped
// levels), colour ids within 1..12, every colour a multiple of the height, and, unless the limits
// allow it, no stick starting full of one colour.
std::string CheckLevelRules(const ConfigPB::LevelData& level, int height, const LevelLimits& limits = {});

struct LevelVerdict {
  bool ok = false;
  std::string reason;  // why it failed
  int height = 0;
  SolveResult solve;   // the solution that proves it, replayed through the board rules
};

// Parses the text, checks the rules and proves the level solvable (any solution, not the fewest).
LevelVerdict VerifyLevelText(const std::string& text, const SolveOptions& options = {});

}  // namespace levels
