// The rules every shipped level must meet, and the proof that it can be won.
#pragma once

#include <string>

#include "LevelDataTable.pb.h"
#include "LevelSolver.h"

namespace levels {

constexpr int kMaxShippedSticks = 14;  // one below LevelPlayMgr.maxStickCount: an extra stick always fits
constexpr int kMaxShippedColors = 12;  // the palette: colour ids 1..12

// Empty when `level` meets the shape rules: at least one stick and a height of at least 1, no negative
// entry, 0s only after a stick's last nut, at most 14 sticks, colour ids within 1..12, every colour a
// multiple of the height, and no stick starting full of one colour (it would never count as finished).
std::string CheckLevelRules(const ConfigPB::LevelData& level, int height);

struct LevelVerdict {
  bool ok = false;
  std::string reason;  // why it failed
  int height = 0;
  SolveResult solve;   // the solution that proves it, replayed through the board rules
};

// Parses the text, checks the rules and proves the level solvable (any solution, not the fewest).
LevelVerdict VerifyLevelText(const std::string& text, const SolveOptions& options = {});

}  // namespace levels
