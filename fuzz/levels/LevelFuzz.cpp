// Fuzzes a level file's text through the reader, the shape rules and (for small boards) both
// searches, and checks the solver's own promises: every solution replays to a win under the rules.
// The same text goes through the par table's reader, whose accepted tables must write back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "levels/LevelBoard.h"
#include "levels/LevelParTable.h"
#include "levels/LevelReader.h"
#include "levels/LevelSolver.h"
#include "levels/LevelVerifier.h"

using namespace levels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    LevelParTable table, again;
    std::string error;
    if (!table.Parse(text, &error)) {
      if (error.empty()) std::abort();
    } else if (!again.Parse(table.Write(), &error) || again.Write() != table.Write()) {
      std::abort();
    }
  }
  ConfigPB::LevelData level;
  int height = 0;
  std::string error;
  if (!ReadLevelText(text, &level, &height, &error)) {
    if (error.empty()) std::abort();  // a refusal must say why
    return 0;
  }
  if (height != LevelHeight(level)) std::abort();
  (void)CheckLevelRules(level, height);
  if (level.data_size() > 10 || height > 8) return 0;  // keep each input quick
  const LevelBoard board = LevelBoard::FromLevel(level, height);
  (void)board.CanContinue();
  SolveOptions options;
  options.maxStates = 4000;
  const SolveResult fewest = SolveFewest(board, options);
  const SolveResult any = SolveAny(board, options);
  if (fewest.Solvable()) {
    if (!ReplayWins(board, fewest.moves)) std::abort();
    if (static_cast<int>(fewest.moves.size()) < fewest.lowerBound) std::abort();
  }
  if (any.Solvable() && !ReplayWins(board, any.moves)) std::abort();
  if (fewest.status == SolveStatus::Optimal && any.Solvable() && any.moves.size() < fewest.moves.size()) {
    std::abort();  // a greedy solution shorter than the proven fewest
  }
  if (fewest.status == SolveStatus::Unsolvable && any.Solvable()) std::abort();
  if (any.status == SolveStatus::Unsolvable && fewest.Solvable()) std::abort();
  return 0;
}
