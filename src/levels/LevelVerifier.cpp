// Shape rules of a level file and its proof of solvability.
#include "levels/LevelVerifier.h"

#include <map>

#include "levels/LevelBoard.h"
#include "levels/LevelReader.h"

namespace levels {

// Checks a level's shape and proves it can be won. VerifyLevelText runs four stages in order: it
// parses the text, applies the shape rules, searches for any solution and replays the moves found
// on the board. The first stage that fails leaves its message in the verdict's reason and ends the
// work, so ok turns true only after the replay. The shape rules also stop at the first breach, and
// an empty string means that none was found.
std::string CheckLevelRules(const ConfigPB::LevelData& level, int height, const LevelLimits& limits) {
  if (level.data_size() == 0) return "no sticks";
  // Also guards the remainder taken by height further down, which would otherwise divide by zero.
  if (height < 1) return "height 0: every stick list is empty";
  if (level.data_size() > limits.maxSticks) {
    return std::to_string(level.data_size()) + " sticks, at most " + std::to_string(limits.maxSticks);
  }
  if (height > limits.maxHeight) return "height " + std::to_string(height) + ", at most " + std::to_string(limits.maxHeight);
  std::map<int32_t, int> counts;
  for (int s = 0; s < level.data_size(); ++s) {
    const auto& stick = level.data(s).stick();
    bool seenEmpty = false;
    int nuts = 0;
    for (int i = 0; i < stick.size(); ++i) {
      const int32_t v = stick.Get(i);
      if (v < 0) return "stick " + std::to_string(s) + " has a negative entry " + std::to_string(v);
      if (v == 0) {
        seenEmpty = true;
        continue;
      }
      // Entries run from the bottom up, so 1, 2, 0, 0 passes while 1, 0, 2 is refused at the 2.
      if (seenEmpty) return "stick " + std::to_string(s) + " has a 0 below a nut";
      if (v > kMaxShippedColors) {
        return "stick " + std::to_string(s) + " uses colour " + std::to_string(v) + ", the palette has " +
               std::to_string(kMaxShippedColors);
      }
      ++counts[v];
      ++nuts;
    }
    // With height at least 1, a match here means the stick has a first entry to compare the others
    // with.
    if (nuts == height && !limits.fullSticks) {
      bool one = true;
      for (int i = 1; i < stick.size(); ++i) one = one && stick.Get(i) == stick.Get(0);
      if (one) return "stick " + std::to_string(s) + " starts full of colour " + std::to_string(stick.Get(0));
    }
  }
  for (const auto& [color, count] : counts) {
    // At height 4, 8 nuts of a colour fill two sticks, while 6 leave a remainder of 2 and are
    // refused.
    if (count % height != 0) {
      return "colour " + std::to_string(color) + " occurs " + std::to_string(count) +
             " times, not a multiple of the height " + std::to_string(height);
    }
  }
  return {};
}

LevelVerdict VerifyLevelText(const std::string& text, const SolveOptions& options) {
  LevelVerdict verdict;
  ConfigPB::LevelData level;
  std::string error;
  if (!ReadLevelText(text, &level, &verdict.height, &error)) {
    verdict.reason = error;
    return verdict;
  }
  // No limits are passed, so the defaults for shipped levels apply, not the wider kBoardLimits.
  verdict.reason = CheckLevelRules(level, verdict.height);
  if (!verdict.reason.empty()) return verdict;
  const LevelBoard board = LevelBoard::FromLevel(level, verdict.height);
  verdict.solve = SolveAny(board, options);
  // A search that ran out of budget fails here too, though it proves nothing about the level; the
  // status in the message tells the two apart.
  if (!verdict.solve.Solvable()) {
    verdict.reason = std::string("not solvable: ") + ToString(verdict.solve.status) +
                     (verdict.solve.reason.empty() ? "" : " (" + verdict.solve.reason + ")");
    return verdict;
  }
  if (!ReplayWins(board, verdict.solve.moves, &error)) {
    verdict.reason = "solution does not replay: " + error;
    return verdict;
  }
  verdict.ok = true;
  return verdict;
}

}  // namespace levels
